/*
 * Shows, hides and shakes the lock mark of one plate. The plate's lock event drives Show, which
 * pops the sprite in or out, while OnFrame watches for presses on the locked plate and answers
 * them with Wiggle. Pops and shakes are tweens targeted at the same node, so each new one first
 * kills whatever is running and restores the values it may have left half-way. The resting turn is
 * captured on the first frame, before anything else runs, because both Show and Wiggle return to
 * it.
 */
#include "flow/plate_lock_mark.h"

#include "data/base_controller.h"
#include "data/data_resources.h"
#include "data/application_root.h"
#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/math/portable_math.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/pointer_down_raycast_trigger.h"
#include "ui/audio_controller.h"

namespace crease {

namespace {
constexpr float kRayLength = 100;       // as far as the puzzle's own taps reach
constexpr float kPopIn = 0.25f;         // seconds
constexpr float kPopOut = 0.18f;
constexpr float kWiggleTime = 0.45f;
constexpr float kWiggleDegrees = 18;
constexpr float kSoundVolume = 0.5f;    // the paper's rustle, softer than a fold
}  // namespace

void PlateLockMark::Reflect(Reflector& r) { r("Plate", Plate); }

void PlateLockMark::OnFirstFrame() {
  _restEuler = Node()->LocalEuler();
  if (!Plate.Get()) Plate = Node()->GetComponentInParent<FoldPlateController>(true);
  FoldPlateController* plate = Plate.Get();
  if (!plate) {
    Show(false, false);
    return;
  }
  plate->OnLockByLockingPlates.AddListener([this](bool locked) { Show(locked, true); }, this);
  // The event reports changes only from here on, so the present state is read once and applied
  // without a pop.
  Show(!plate->IsCanFoldByLocking(), false);
}

void PlateLockMark::Show(bool shown, bool animate) {
  SceneNode* node = Node();
  auto* sprite = node->GetComponent<SpriteRenderer>();
  if (!sprite) return;
  // Compared before _shown is overwritten. A repeated state takes the immediate branch below, so a
  // second "locked" event does not replay the pop.
  const bool changed = shown != _shown;
  _shown = shown;
  Tweens().Kill(node);
  node->SetLocalEuler(_restEuler);
  if (!animate || !changed) {
    sprite->SetEnabled(shown);
    node->SetLocalScale(Vec3(1));
    return;
  }
  if (shown) {
    sprite->SetEnabled(true);
    node->SetLocalScale(Vec3(0.5f));
    Tweens().Scale(node, Vec3(1), kPopIn).SetEase(Ease::OutBack).SetTarget(node);
  } else {
    Ref<SpriteRenderer> ref = sprite;
    Tweens().Scale(node, Vec3(0), kPopOut).SetEase(Ease::InBack).SetTarget(node).OnComplete([ref, node]() {
      if (SpriteRenderer* s = ref.Get()) s->SetEnabled(false);
      // Full size returns only after the sprite is off, so the jump from 0 to 1 is not seen.
      node->SetLocalScale(Vec3(1));
    });
  }
}

// Measures the press ray against the plate's own tap colliders one by one and keeps the nearest
// hit, then checks that the general raycast finds nothing closer. Presses over UI, or while the
// group is not playable, do not count.
bool PlateLockMark::TapHitsLockedPlate(FoldPlateController& plate) const {
  World& world = GetWorld();
  Input& input = world.GetInput();
  if (!input.PointerDown()) return false;
  const Vec2 point = input.PointerPosition();
  if (world.Events().IsPointerOverUI(point)) return false;
  auto* group = plate.Node()->GetComponentInParent<FoldPlateGroupController>();
  Camera* camera = Camera::Main(world);
  if (!group || !group->IsCanPlaying || !camera) return false;
  const Ray ray = camera->ScreenPointToRay(point);
  std::optional<float> onPlate;
  for (auto& trigger : plate.ClickTriggers)
    if (PointerDownRaycastTrigger* t = trigger.Get())
      if (Collider* collider = t->Node()->GetComponent<Collider>())
        if (auto d = collider->Intersect(ray, kRayLength); d && (!onPlate || *d < *onPlate)) onPlate = d;
  if (!onPlate) return false;
  // A tap target that is switched on and nearer takes the press (a plate folded over this one).
  auto hit = Physics::Raycast(world, ray, kRayLength);
  // The small margin absorbs rounding when both distances describe the same spot. With the plate
  // at 12, a hit at 11.9 takes the press, while one at 12 does not.
  return !hit || hit->distance >= *onPlate - 1e-4f;
}

void PlateLockMark::OnFrame() {
  FoldPlateController* plate = Plate.Get();
  if (!_shown || !plate || plate->IsCanFoldByLocking() || !TapHitsLockedPlate(*plate)) return;
  Wiggle();
}

// Can interrupt a pop-in or an earlier shake, so scale and turn are reset before the new one
// starts. The swing is 18 degrees times a sine times (1 - t): about 16.5 degrees at the first
// peak, t = 1/12, and exactly zero at t = 1, which leaves the mark at its resting turn.
void PlateLockMark::Wiggle() {
  ++_wiggles;
  SceneNode* node = Node();
  Tweens().Kill(node);
  node->SetLocalScale(Vec3(1));
  Ref<SceneNode> ref = node;
  const Vec3 rest = _restEuler;
  node->SetLocalEuler(rest);
  Tweens()
      .Float(0, 1, kWiggleTime,
             [ref, rest](float t) {
               // A shake that dies away: three swings about the plate's up axis.
               if (SceneNode* n = ref.Get())
                 n->SetLocalEuler(rest + Vec3(0, kWiggleDegrees * Math::Sin(t * 6 * 3.14159265f) * (1 - t), 0));
             })
      .SetEase(Ease::Linear)
      .SetTarget(node);
  if (ApplicationRoot* root = BaseController::GetMainController(GetWorld()))
    if (AudioController* audio = root->Audio.Get()) audio->PlayOneShot(DATA_RESOURCES::AUDIO::UNFOLD, kSoundVolume);
}

}  // namespace crease
