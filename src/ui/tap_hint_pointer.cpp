#include "ui/tap_hint_pointer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/input/input.h"
#include "platform/math/portable_math.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/puzzle_framing.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease {

namespace {
constexpr float kTapPeriod = 1.1f;  // seconds
constexpr float kLift = 14;         // canvas units the hand rises between taps
constexpr Vec2 kFingertip{70.0f / 160.0f, 9.0f / 160.0f};  // of the hand picture, from its top left
}  // namespace

void TapHintPointer::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Hand, Ring);
}

FoldPlateController* TapHintPointer::Pointed() const {
  // Finding the group walks every root: the one found stands while nothing was added,
  // removed, shown or hidden.
  World& world = GetWorld();
  if (world.StructureVersion() != _groupStructure || world.ActivityVersion() != _groupActivity) {
    _group = world.FindComponent<FoldPlateGroupController>();
    _groupStructure = world.StructureVersion();
    _groupActivity = world.ActivityVersion();
  }
  FoldPlateGroupController* group = _group.Get();
  if (!group || group->OrderForWins.empty()) return nullptr;
  const OrderWinFoldPlate* first = group->OrderForWins.front().Get();
  FoldPlateController* plate = first ? first->FirstPlate() : nullptr;
  return plate && plate->IsCanFoldByLocking() ? plate : nullptr;
}

namespace {

// The box's screen rectangle through the camera (pixels); empty when it is behind the camera.
std::optional<UiRect> ScreenBounds(const Camera& camera, const BoxCollider& box) {
  UiRect r{Vec2(1e9f), Vec2(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = box.Center + 0.5f * box.Size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const Vec3 p = camera.WorldToScreenPoint(box.Node()->TransformPoint(corner));
    if (p.z <= 0) return std::nullopt;
    r.min = glm::min(r.min, Vec2(p));
    r.max = glm::max(r.max, Vec2(p));
  }
  return r;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void Grow(std::optional<UiRect>& bounds, const UiRect& r) {
  if (!bounds) bounds = r;
  bounds->min = glm::min(bounds->min, r.min);
  bounds->max = glm::max(bounds->max, r.max);
}

}  // namespace

bool TapHintPointer::PointedScreenPoint(Vec2& out) const {
  FoldPlateController* plate = Pointed();
  Camera* camera = plate ? Camera::Main(GetWorld()) : nullptr;
  FoldPlateGroupController* group = plate ? plate->Group() : nullptr;
  if (!camera || !group) {
    _pointKey.reset();
    return FindPointedScreenPoint(out);
  }
  bool resting = true;
  for (auto& each : group->ListAllFoldPlate)
    if (FoldPlateController* p = each.Get())
      resting = resting && (p->State == FoldPlateState::Folded || p->State == FoldPlateState::Unfolded);
  const Input& input = GetWorld().GetInput();
  PointKey key;
  key.plate = plate->Id();
  key.camera = camera->Node()->LocalToWorldMatrix();
  key.group = group->Node()->LocalToWorldMatrix();
  key.body = plate->Node()->LocalToWorldMatrix();
  key.fieldOfView = camera->FieldOfView;
  key.screenWidth = input.ScreenWidth();
  key.screenHeight = input.ScreenHeight();
  if (RectTransform* handRect = Hand.Get() ? RectTransform::Of(Hand.Get()) : nullptr) {
    // Only its size counts: the search places the picture's fingertip on each point.
    const UiRect r = handRect->ScreenRect();
    key.hand = Vec4(r.Width(), r.Height(), handRect->Size());
  }
  if (!resting || !_pointKey || !(*_pointKey == key)) {
    _pointFoundOk = FindPointedScreenPoint(_pointFound);
    if (resting) _pointKey = key;
    else _pointKey.reset();
  }
  if (_pointFoundOk) out = _pointFound;
  return _pointFoundOk;
}

bool TapHintPointer::FindPointedScreenPoint(Vec2& out) const {
  FoldPlateController* plate = Pointed();
  Camera* camera = plate ? Camera::Main(GetWorld()) : nullptr;
  if (!camera) return false;
  BoxCollider* body = nullptr;
  for (auto& trigger : plate->ClickTriggers)
    if (PointerDownRaycastTrigger* t = trigger.Get())
      if ((body = t->Node()->GetComponent<BoxCollider>())) break;
  if (!body) return false;
  // The tabs riding on the puzzle: the hand must leave them in sight.
  std::vector<UiRect> tabs;
  if (auto* group = plate->Group())
    for (AttachmentBehavior* tab : group->Node()->GetComponentsInChildren<AttachmentBehavior>())
      if (auto* box = tab->Node()->GetComponent<BoxCollider>())
        if (auto r = ScreenBounds(*camera, *box)) tabs.push_back(*r);
  // Where the hand's picture would lie with its fingertip on a point, lifted or down.
  RectTransform* handRect = Hand.Get() ? RectTransform::Of(Hand.Get()) : nullptr;
  auto handAt = [&](Vec2 tip) {
    if (!handRect) return UiRect{tip, tip};
    const UiRect r = handRect->ScreenRect();
    const Vec2 now(r.min.x + kFingertip.x * r.Width(), r.max.y - kFingertip.y * r.Height());
    const float lift = kLift * r.Width() / std::max(1.0f, handRect->Size().x);
    return UiRect{r.min + (tip - now), r.max + (tip - now) + Vec2(0, lift)};
  };
  // The middle of the plate's body first, then points further out on it: the first that the
  // player's tap would reach on this plate (nothing lies over it) with the hand clear of every
  // tab. The middle it is when no point qualifies.
  constexpr float kSteps[] = {0, 0.2f, -0.2f, 0.35f, -0.35f};
  bool first = true;
  for (float fz : kSteps)
    for (float fx : kSteps) {
      const Vec3 local = body->Center + Vec3(fx * body->Size.x, 0.5f * body->Size.y, fz * body->Size.z);
      const Vec3 p = camera->WorldToScreenPoint(body->Node()->TransformPoint(local));
      if (p.z <= 0) continue;
      const Vec2 point(p);
      if (first) out = point;
      first = false;
      const auto hit = Physics::Raycast(GetWorld(), camera->ScreenPointToRay(point), 100);
      if (!hit || hit->collider != body) continue;
      const UiRect hand = handAt(point);
      if (std::none_of(tabs.begin(), tabs.end(), [&](const UiRect& tab) { return Overlap(hand, tab); })) {
        out = point;
        return true;
      }
    }
  return !first;
}

void TapHintPointer::ShowWords(bool shown) {
  if (shown == _wordsShown) return;
  _wordsShown = shown;
  for (SceneNode* child : Node()->Children())
    if (child != Hand.Get() && child != Ring.Get())
      for (Graphic* g : child->GetComponentsInChildren<Graphic>(true)) g->SetEnabled(shown);
}

void TapHintPointer::PlaceWords(const Camera& camera, const FoldPlateGroupController& group) {
  RectTransform* self = RectTransform::Of(Node());
  SceneNode* hud = Node()->Parent();
  if (!self || !hud) return;
  if (!_restPosition) _restPosition = self->AnchoredPosition();
  self->SetAnchoredPosition(*_restPosition);
  // The words' extent: their backing plate (the words fit on it), or the words' own boxes.
  std::optional<UiRect> words, boxes, puzzle;
  for (SceneNode* child : Node()->Children())
    if (child != Hand.Get() && child != Ring.Get() && child->ActiveSelf())
      if (RectTransform* rt = RectTransform::Of(child)) Grow(child->GetComponent<Image>() ? words : boxes, rt->ScreenRect());
  if (!words) words = boxes;
  // Everything of the puzzle a player sees: plates (locked ones too) and tabs.
  for (BoxCollider* box : group.Node()->GetComponentsInChildren<BoxCollider>(true))
    if (auto r = ScreenBounds(camera, *box)) Grow(puzzle, *r);
  if (!words || !puzzle) return ShowWords(true);
  // The rest of the interface as drawn now.
  std::vector<UiRect> controls;
  hud->ForEachInSubtree([&](SceneNode* n) {
    Graphic* g = n->GetComponent<Graphic>();
    if (!g || !g->Enabled() || !n->ActiveInHierarchy() || g->EffectiveColor().a <= 0) return;
    for (SceneNode* up = n; up; up = up->Parent())
      if (up == Node()) return;
    if (RectTransform* rt = RectTransform::Of(n)) controls.push_back(rt->ScreenRect());
  });
  World& world = GetWorld();
  const Input& input = world.GetInput();
  const FramingScreen screen{input.ScreenWidth(), input.ScreenHeight(), input.SafeAreaInsets()};
  const auto* framing = world.FindComponent<PuzzleFraming>();
  const FramingLayout layout = framing ? framing->Layout : FramingLayout{};
  const float scale = InterfaceScale(screen, layout);
  const float low = screen.Insets.w + layout.BottomBand * scale;  // above the banner strip
  const float high = static_cast<float>(screen.Height) - screen.Insets.z;
  const float gap = 0.5f * layout.Margin * scale;
  auto fits = [&](float dy) {
    const UiRect r{words->min + Vec2(0, dy), words->max + Vec2(0, dy)};
    if (Overlap(r, *puzzle)) return false;
    if (dy == 0) return true;  // the hint's own place is the interface's to give
    if (r.min.y < low || r.max.y > high) return false;
    return std::none_of(controls.begin(), controls.end(), [&](const UiRect& c) { return Overlap(r, c); });
  };
  // Its own place when the puzzle leaves it free, else the nearer of just below and just
  // above the puzzle, else nowhere.
  std::optional<float> move;
  const float down = puzzle->min.y - gap - words->max.y, up = puzzle->max.y + gap - words->min.y;
  if (fits(0)) move = 0.0f;
  else if (fits(down) && (-down <= up || !fits(up))) move = down;
  else if (fits(up)) move = up;
  if (!move) return ShowWords(false);
  const float pixelsPerUnit = self->ScreenRect().Height() / std::max(1.0f, self->Size().y);
  self->SetAnchoredPosition(*_restPosition + Vec2(0, *move / std::max(1e-6f, pixelsPerUnit)));
  ShowWords(true);
}

void TapHintPointer::OnFrame() {
  Vec2 target;
  if (!PointedScreenPoint(target)) return;
  if (Camera* camera = Camera::Main(GetWorld()))
    if (FoldPlateController* plate = Pointed())
      if (FoldPlateGroupController* group = plate->Group()) PlaceWords(*camera, *group);
  SceneNode* hand = Hand.Get();
  SceneNode* ring = Ring.Get();
  RectTransform* handRect = hand ? RectTransform::Of(hand) : nullptr;
  const float scale = handRect ? handRect->ScreenRect().Width() / std::max(1.0f, handRect->Size().x) : 1.0f;
  // 0 while the finger is down on the plate, 1 at the top of its lift.
  const float phase = 0.5f - 0.5f * Math::Cos(2 * 3.14159265f * static_cast<float>(GetWorld().Time()) / kTapPeriod);
  if (ring) {
    ring->SetPosition(Vec3(target, ring->Position().z));
    const float swell = 1.0f + 0.15f * (1 - phase);
    ring->SetLocalScale(Vec3(swell, swell, 1));
  }
  if (hand && handRect) {
    const UiRect r = handRect->ScreenRect();
    const Vec2 pivot(hand->Position().x, hand->Position().y);
    // Where the fingertip is relative to the pivot now, on screen.
    const Vec2 tip(r.min.x + kFingertip.x * r.Width(), r.max.y - kFingertip.y * r.Height());
    const Vec2 lifted = target + Vec2(0, kLift * scale * phase);  // screen y grows upwards
    const Vec2 moved = pivot + (lifted - tip);
    hand->SetPosition(Vec3(moved, hand->Position().z));
  }
}

}  // namespace crease
