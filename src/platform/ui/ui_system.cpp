/*
 * Finds what lies under the pointer and turns presses, moves and releases into calls on controls.
 * Each frame lays out the canvases first, so hit tests see current rectangles, then dispatches
 * input, which comes back through HandlePointer. A gesture is held in three references: the
 * pressed control, a drag handler waiting for enough travel, and the handler that is dragging.
 * Once a drag starts the pressed control is dropped, so one gesture never both drags and clicks.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

namespace crease {

namespace {
// Disabled controls are passed over and the search goes on to the parents, but an enabled one that
// is not interactable is still returned: that is how it blocks a press from reaching controls
// above it.
Selectable* NearestControl(SceneNode* n) {
  for (; n; n = n->Parent())
    for (Selectable* s : n->GetComponents<Selectable>())
      if (s->Enabled()) return s;
  return nullptr;
}

Selectable* NearestDragHandler(SceneNode* n) {
  for (; n; n = n->Parent())
    for (Selectable* s : n->GetComponents<Selectable>())
      if (s->Enabled() && s->HandlesDrag()) return s;
  return nullptr;
}
}  // namespace

UiSystem::UiSystem(World& world) : _world(world) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(World& world) {
  if (auto* s = world.GetService<UiSystem>()) return *s;
  auto owned = std::make_shared<UiSystem>(world);
  world.SetService<UiSystem>(owned);
  std::weak_ptr<UiSystem> weak = owned;
  // The step holds a weak reference, so it does not keep the system alive and does nothing once
  // the system is gone.
  world.AddSystem([weak] {
    if (auto s = weak.lock()) s->Frame();
  });
  return *owned;
}

void UiSystem::AddCanvas(Canvas* canvas) {
  // Removing first prevents duplicates and moves a canvas added again to the end, which puts it on
  // top among equal sort orders.
  RemoveCanvas(canvas);
  _canvases.emplace_back(canvas);
  _canvasesChanged = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
  _canvasesChanged = true;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (auto& ref : _canvases)
    if (Canvas* c = ref.Get(); c && c->IsLive()) out.push_back(c);
  // Insertion sort: stable like std::stable_sort, but without its temporary buffer (this
  // runs every frame over a handful of canvases).
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    // The strict comparison keeps equal orders in their list order. With orders 0, 2, 1 the last
    // canvas shifts the 2 up one place and lands between them.
    for (; j > 0 && c->SortOrder < out[j - 1]->SortOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

std::vector<Canvas*> UiSystem::Canvases() const { return LiveCanvases(); }

const std::vector<Canvas*>& UiSystem::LiveCanvases() const {
  bool valid = !_canvasesChanged && _liveActivity == _world.ActivityVersion() &&
               _liveStructure == _world.StructureVersion();
  // Sort orders are plain fields that can change without touching the flag or the versions, so
  // they are compared one by one. The cached pointers are followed only after those other checks
  // have passed.
  for (size_t i = 0; valid && i < _live.size(); ++i) valid = _live[i]->SortOrder == _liveOrders[i];
  if (valid) return _live;
  SortedCanvases(_live);
  _liveOrders.clear();
  for (Canvas* c : _live) _liveOrders.push_back(c->SortOrder);
  _liveActivity = _world.ActivityVersion();
  _liveStructure = _world.StructureVersion();
  _canvasesChanged = false;
  return _live;
}

Graphic* UiSystem::Raycast(Vec2 screenPoint) const {
  // A canvas's own raycast lays it out, which never changes which canvases are live.
  const std::vector<Canvas*>& canvases = LiveCanvases();
  // The list is in draw order, so walking it backwards tests the topmost canvas first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Graphic* g = (*it)->Raycast(screenPoint)) return g;
  return nullptr;
}

Selectable* UiSystem::ControlAt(Vec2 screenPoint) const {
  Graphic* g = Raycast(screenPoint);
  return g ? NearestControl(g->Node()) : nullptr;
}

void UiSystem::LayoutAll() {
  // A canvas's layout touches only its own rectangles, so nothing here changes the list.
  for (Canvas* c : LiveCanvases()) c->Layout();
}

void UiSystem::Frame() {
  LayoutAll();
  _world.Events().DispatchPointer(_world.GetInput());
}

InputField* UiSystem::Focused() const { return _focused.Get(); }

void UiSystem::Focus(InputField* field) {
  InputField* old = _focused.Get();
  if (old == field) return;
  // Stored before EndEdit runs, so code called from there already sees the new field in Focused().
  _focused = Ref<InputField>(field);
  if (old) old->EndEdit();
}

void UiSystem::HandlePointer(Canvas* canvas, const PointerEvent& e) {
  using Kind = PointerEvent::Kind;
  switch (e.kind) {
    case Kind::Down: {
      // A new press first closes a gesture that never got its release; otherwise the old control
      // would stay pressed or dragging.
      if (Selectable* s = _pressed.Get()) s->OnPointerCancel();
      if (Selectable* d = _dragging.Get()) d->OnEndDrag(e.point);
      _pressed.Reset();
      _dragging.Reset();
      _dragHandler.Reset();
      Graphic* hit = canvas->Raycast(e.point);
      SceneNode* node = hit ? hit->Node() : nullptr;
      Selectable* control = NearestControl(node);
      // The cast is null for empty space as well, so a press on nothing also ends the edit.
      if (!dynamic_cast<InputField*>(control)) Focus(nullptr);
      // A control that is not interactable swallows the press and does nothing.
      if (control && control->IsInteractable()) {
        _pressed = Ref<Selectable>(control);
        control->OnPointerDown(e.point);
      }
      // Searched separately from the control: a button inside a pager becomes the pressed control
      // while the pager waits as drag handler.
      Selectable* drag = NearestDragHandler(node);
      if (drag && drag->IsInteractable()) {
        _dragHandler = Ref<Selectable>(drag);
        if (drag->DragsOnPress()) {
          // A slider pressed directly is both control and drag handler, so it is not cancelled;
          // clearing the pressed reference still sends the rest of the gesture to the drag alone.
          if (Selectable* s = _pressed.Get(); s && s != drag) s->OnPointerCancel();
          _pressed.Reset();
          _dragging = Ref<Selectable>(drag);
          drag->OnBeginDrag(e.pressPoint, e.point);
        }
      }
      break;
    }
    case Kind::Move: {
      if (Selectable* d = _dragging.Get()) {
        d->OnDrag(e.point);
        break;
      }
      if (Selectable* d = _dragHandler.Get()) {
        // Converts pixels to canvas units, with a floor against dividing by zero. At scale 2 and
        // the default threshold of 16, 30 pixels is 15 units and stays a press, while 32 pixels
        // starts the drag.
        float scale = std::max(canvas->ScaleFactor(), 1e-6f);
        if (glm::length(e.point - e.pressPoint) / scale >= DragThreshold && d->IsInteractable()) {
          if (Selectable* s = _pressed.Get()) s->OnPointerCancel();
          _pressed.Reset();
          _dragging = Ref<Selectable>(d);
          d->OnBeginDrag(e.pressPoint, e.point);
          d->OnDrag(e.point);
          break;
        }
      }
      if (Selectable* s = _pressed.Get()) s->OnPointerMove(e.point, ControlAt(e.point) == s);
      break;
    }
    case Kind::Up: {
      if (Selectable* d = _dragging.Get()) {
        // Cleared before the callback, so anything it triggers finds no drag in progress.
        _dragging.Reset();
        _dragHandler.Reset();
        d->OnEndDrag(e.point);
        break;
      }
      _dragHandler.Reset();
      Selectable* s = _pressed.Get();
      _pressed.Reset();
      // The control hears of the release either way; the flag is true only if it is still the
      // topmost target's control and can still be used.
      if (s) s->OnPointerUp(e.point, ControlAt(e.point) == s && s->IsInteractable());
      break;
    }
  }
}

}  // namespace crease
