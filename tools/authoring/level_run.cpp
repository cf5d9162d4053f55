/*
 * Builds one level in a world of its own and plays it by queueing pointer presses, stepping the
 * clock and watching plate states. `Load` has to succeed before plates are tapped or pictures
 * read, because it fills the group, plate and piece lists and the sample box the rest relies on.
 * `Play` drives each plate through `TapUntilFolding`, `Tap` and `TapPoint`, then `WaitFolded`. The
 * win callback set up in `Load` stores the verdict, which cuts the waits short and is not cleared
 * again, so each sequence needs a fresh run.
 */
#include "level_run.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/fold_plate_attachment_behavior.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/puzzle_framing.h"

namespace crease::authoring {

namespace {

// Samples per side of the picture: generated footprints lie on a 12-cell grid, and a hand-made
// level may cut finer; 36 samples see a strip a third of a generated cell wide.
constexpr int kSamples = 36;

// The small subtraction keeps float rounding from adding a frame: 0.3 s is 18 frames even if the
// division gives 18.000001. The result is at least 1, so loops built on it run once even for zero
// seconds.
int Frames(float seconds) { return std::max(1, static_cast<int>(std::ceil(seconds / kFrame - 1e-4f))); }

bool IsMoving(FoldPlateState s) { return s == FoldPlateState::Folding || s == FoldPlateState::Unfolding; }

// World-space box of a node's meshes (x and z only matter here).
void GrowByMeshes(SceneNode& node, Vec3& lo, Vec3& hi, bool& any) {
  // The first corner replaces `lo` and `hi` outright, so the zeros they start from never stretch
  // the box. `any` carries over between calls, which lets several nodes grow one box.
  for (const Vec3& w : MeshCorners(node)) {
    lo = any ? glm::min(lo, w) : w;
    hi = any ? glm::max(hi, w) : w;
    any = true;
  }
}

}  // namespace

// `carrier` is written only when the answer is true, and may then still be null; on false it keeps
// the caller's value.
bool IsPiece(Component& behaviour, FoldPlateController*& carrier) {
  if (auto* a = dynamic_cast<AttachmentBehavior*>(&behaviour))
    carrier = a->CarrierPlate();
  else if (auto* b = dynamic_cast<FoldPlateAttachmentBehavior*>(&behaviour))
    carrier = b->CarrierPlate();
  else
    return false;
  return true;
}

LevelRun::LevelRun(Resources& resources, const Json& doc, std::string file, int width, int height)
    : _resources(resources), _doc(doc), _file(std::move(file)), _width(width), _height(height),
      _world(std::make_unique<crease::World>()) {
  // `TapPoint` rejects points outside the same width and height, so the input's screen and these
  // two members have to agree.
  _world->GetInput().SetScreenSize(width, height);
}

LevelRun::~LevelRun() = default;

bool LevelRun::Load(std::string& fault) {
  SceneLoadResult r = SceneFile::Instantiate(*_world, &_resources, _doc, _file, _world->CreateScene(_file));
  if (!r.ok) {
    fault = r.ErrorText();
    return false;
  }
  _world->Tick(kFrame);
  _group = _world->FindComponent<FoldPlateGroupController>();
  if (!_group) {
    fault = "no plate group (FoldPlateGroupController) in the scene";
    return false;
  }
  // Null references are dropped, so an index into `_plates` can differ from the position in
  // `ListAllFoldPlate`. Sequences and picture letters count in `_plates`.
  for (const auto& ref : _group->ListAllFoldPlate)
    if (FoldPlateController* p = ref.Get()) _plates.push_back(p);
  for (Component* c : _group->Node()->GetComponentsInChildren<Component>())
    if (FoldPlateController* carrier = nullptr; IsPiece(*c, carrier)) _pieces.push_back({c, c->Node(), carrier});
  // The picture is read inside the callback, so it shows the puzzle at the moment of the verdict
  // and not some frames later. The listener holds `this`, which is why the run must stay at one
  // address.
  _group->OnCallbackWin.AddListener([this](bool result) {
    _hasVerdict = true;
    _verdict = result;
    _verdictPicture = ReadPicture();
  });
  bool any = false;
  // The box is taken once, before any tap, so every picture of the run samples the same points. A
  // "Base" without meshes also falls back to the whole group.
  if (SceneNode* base = _group->Node()->FindChild("Base")) GrowByMeshes(*base, _sampleMin, _sampleMax, any);
  if (!any) GrowByMeshes(*_group->Node(), _sampleMin, _sampleMax, any);
  return true;
}

void LevelRun::Tick(int frames) {
  for (int i = 0; i < frames; ++i) _world->Tick(kFrame);
}

// Quiet has to last: after a still frame it runs 18 more and looks again. Those 18 cost a single
// step of the budget, so the call can run somewhat longer than `seconds`.
bool LevelRun::Settle(float seconds) {
  auto moving = [this] {
    if (_group->IsUndoing()) return true;
    for (FoldPlateController* p : _plates)
      if (IsMoving(p->State)) return true;
    for (const Piece& piece : _pieces) {
      if (auto* a = dynamic_cast<AttachmentBehavior*>(piece.behaviour); a && a->IsTurning()) return true;
      if (auto* b = dynamic_cast<FoldPlateAttachmentBehavior*>(piece.behaviour); b && b->IsTurning()) return true;
    }
    return false;
  };
  for (int f = Frames(seconds); f > 0; --f) {
    if (!moving()) {
      // Delayed unfolds start a frame or a quarter second later: look again after a while.
      Tick(Frames(0.3f));
      if (!moving()) return true;
    }
    Tick();
  }
  // Once the budget is spent this is a single look, without the second one that catches delayed
  // unfolds.
  return !moving();
}

std::optional<Vec2> LevelRun::TapPoint(FoldPlateController& plate) {
  Camera* camera = Camera::Main(*_world);
  if (!camera) return std::nullopt;
  // The collider centre first, then points spread over each collider: another plate or a
  // piece may lie over part of this one.
  for (Collider* collider : plate.Node()->GetComponentsInChildren<Collider>()) {
    // A box gives ten candidates: its centre and a 3 x 3 grid at 0 and ±0.35 of its size, so a box
    // 2 wide is tried at -0.7, 0 and 0.7. Other colliders offer only their centre.
    std::vector<Vec3> candidates{collider->WorldCenter()};
    if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
      const Mat4& m = box->Node()->LocalToWorldMatrix();
      for (float u : {-0.35f, 0.0f, 0.35f})
        for (float v : {-0.35f, 0.0f, 0.35f})
          candidates.push_back(Vec3(m * Vec4(box->Center + Vec3(u * box->Size.x, 0, v * box->Size.z), 1)));
    }
    for (const Vec3& w : candidates) {
      Vec3 s = camera->WorldToScreenPoint(w);
      // Written as a negation so that a NaN depth is rejected as well.
      if (!(s.z > 0) || s.x <= 0 || s.y <= 0 || s.x >= static_cast<float>(_width) || s.y >= static_cast<float>(_height))
        continue;
      Ray ray = camera->ScreenPointToRay(Vec2(s.x, s.y));
      auto hit = Physics::Raycast(*_world, ray, 100);
      // A piece can sit below the plate in the tree, so a hit on it would also find this plate
      // among its parents. The two extra tests turn such hits away.
      if (hit && hit->node->GetComponentInParent<FoldPlateController>() == &plate &&
          !hit->node->GetComponentInParent<AttachmentBehavior>() &&
          !hit->node->GetComponentInParent<FoldPlateAttachmentBehavior>())
        return Vec2(s.x, s.y);
    }
  }
  return std::nullopt;
}

// A frame passes even when no point is found; otherwise `TapUntilFolding` would retry against a
// world that stands still.
bool LevelRun::Tap(FoldPlateController& plate) {
  std::optional<Vec2> p = TapPoint(plate);
  if (!p) {
    Tick();
    return false;
  }
  _world->GetInput().QueuePointerDown(*p);
  _world->GetInput().QueuePointerUp(*p);
  Tick();
  return true;
}

// The state is looked at only after a tap, so pass a plate that lies flat: a folded one would be
// tapped first, and that undoes it.
bool LevelRun::TapUntilFolding(FoldPlateController& plate, float seconds) {
  for (int f = Frames(seconds); f > 0; --f) {
    Tap(plate);
    if (plate.State == FoldPlateState::Folding || plate.State == FoldPlateState::Folded) return true;
  }
  return false;
}

// True does not prove that the plate is folded, since a verdict ends the wait too.
bool LevelRun::WaitFolded(FoldPlateController& plate, float seconds) {
  for (int f = Frames(seconds); f > 0 && plate.State != FoldPlateState::Folded && !_hasVerdict; --f) Tick();
  return plate.State == FoldPlateState::Folded || _hasVerdict;
}

bool LevelRun::UnfoldEverything() {
  auto allFlat = [this] {
    return std::all_of(_plates.begin(), _plates.end(), [](FoldPlateController* p) { return p->State == FoldPlateState::Unfolded; });
  };
  // One round more than there are plates, so five plates get at most six rounds; a puzzle that
  // refuses to flatten cannot loop forever.
  for (size_t round = 0; round <= _plates.size() && !allFlat(); ++round) {
    bool tapped = false;
    for (const auto& ref : _group->ListOrderFoldPlate) {
      FoldPlateController* plate = ref.Get();
      if (plate && TapPoint(*plate)) {
        tapped = Tap(*plate);
        // Leave the loop straight after the tap, whose frame may change the list being walked.
        break;
      }
    }
    if (!tapped) return false;
    Settle();
  }
  return allFlat();
}

// Indices are not checked and must be valid for `_plates`. The first plate that fails ends the run
// with its name.
std::string LevelRun::Play(const std::vector<int>& sequence) {
  for (int i : sequence) {
    FoldPlateController& plate = *_plates[static_cast<size_t>(i)];
    if (!TapUntilFolding(plate)) return "plate " + plate.Node()->Name() + " never answered a tap";
    if (!WaitFolded(plate)) return "plate " + plate.Node()->Name() + " did not finish folding";
  }
  // The last fold can end before the verdict is raised, so it gets up to ten more frames.
  for (int f = 0; f < 10 && !_hasVerdict; ++f) Tick();
  return _hasVerdict ? "" : "no verdict after the last fold";
}

char LevelRun::SampleAt(Vec3 w) {
  // The ray starts 5 above the box measured at load, which leaves room for folded plates stacked
  // higher, and reaches 15 below its top.
  Ray ray{Vec3(w.x, _sampleMax.y + 5, w.z), Vec3(0, -1, 0)};
  auto hit = Physics::Raycast(*_world, ray, 20);
  if (!hit) return '.';
  for (size_t i = 0; i < _pieces.size(); ++i)
    if (hit->node == _pieces[i].node || hit->node->IsChildOf(_pieces[i].node)) return static_cast<char>('A' + i);
  if (FoldPlateController* plate = hit->node->GetComponentInParent<FoldPlateController>())
    for (size_t i = 0; i < _plates.size(); ++i)
      if (_plates[i] == plate) return static_cast<char>('a' + i);
  return '.';
}

std::string LevelRun::ReadPicture() {
  std::string out;
  out.reserve(kSamples * kSamples);
  for (int z = 0; z < kSamples; ++z)
    for (int x = 0; x < kSamples; ++x) {
      // Samples sit at cell centres, off the box's border: over a width of 3.6 the first two lie
      // 0.05 and 0.15 from the edge. The string holds 36 rows of 36, so two pictures of one run
      // compare character by character.
      float fx = (static_cast<float>(x) + 0.5f) / kSamples, fz = (static_cast<float>(z) + 0.5f) / kSamples;
      out += SampleAt(Vec3(_sampleMin.x + fx * (_sampleMax.x - _sampleMin.x), 0,
                           _sampleMin.z + fz * (_sampleMax.z - _sampleMin.z)));
    }
  return out;
}

PiecePose LevelRun::PoseOf(const Piece& piece) const {
  PiecePose pose;
  pose.worldPosition = piece.node->Position();
  pose.worldRotation = piece.node->Rotation();
  // Without a carrier body the parent node serves as the frame. With neither, the carrier fields
  // keep their defaults, and `GapOnCarrier` between two such poses is zero.
  SceneNode* body = piece.carrier ? piece.carrier->BodyTransform.Get() : nullptr;
  if (!body) body = piece.node->Parent();
  if (body) {
    pose.carrierPosition = body->InverseTransformPoint(pose.worldPosition);
    pose.carrierRotation = glm::inverse(body->Rotation()) * pose.worldRotation;
  }
  return pose;
}

PoseGap LevelRun::GapInWorld(const PiecePose& a, const PiecePose& b) {
  return {QuatAngleBetween(a.worldRotation, b.worldRotation), glm::length(a.worldPosition - b.worldPosition)};
}

// Stays near zero for a piece that only rides along, even while its carrier is half turned and
// `GapInWorld` is large.
PoseGap LevelRun::GapOnCarrier(const PiecePose& a, const PiecePose& b) {
  return {QuatAngleBetween(a.carrierRotation, b.carrierRotation), glm::length(a.carrierPosition - b.carrierPosition)};
}

}  // namespace crease::authoring
