/*
 * Logs and marks, once on the first frame, how the bench's position relates to the plates and fold
 * lines set on it, then refreshes four rays on each frame. The one-time checks need the node
 * stored in _transform and return early without it; the rays ask for the node themselves.
 */
#include "puzzle/attachment_test_bench.h"

#include <string>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/attachment_geometry.h"

namespace crease {

namespace {
using G = AttachmentGeometry;
}

void AttachmentTest::Reflect(Reflector& r) {
  CREASE_FIELDS(r, FoldPlateBoxs, FoldPlateCheck, FoldLineCheck, FoldPlateCheck1, FoldLineCheck1);
}

bool AttachmentTest::IsInside(const BoxCollider& collider, Vec3 point) { return G::IsInsideOrOnBox(collider, point); }

void AttachmentTest::OnFirstFrame() {
  _transform = Node();
  SceneNode* self = Node();
  const Vec3 at = self->Position();
  Log::Info(" == " + self->Name() + " == ");
  // A bench with unset fields is misconfigured; it reports what it has and skips the rest.
  for (const Ref<BoxCollider>& ref : FoldPlateBoxs) {
    BoxCollider* box = ref.Get();
    if (!box) continue;
    SceneNode* parent = box->Node()->Parent();
    Log::Info((parent ? parent->Name() : std::string("(none)")) + " Is Inside " + G::Text(IsInside(*box, at)));
  }
  CheckLineCross(FoldLineCheck.Get());
  CheckLineCross(FoldLineCheck1.Get());
  LogIsInside(FoldPlateCheck.Get());
  LogIsInside(FoldPlateCheck1.Get());
}

// Crosses the line through the bench along the fold line's right with the fold line itself. With
// the bench at (0,0,0) and a fold line at (2,0,5) whose right is +x and up is +z, they cross at
// (2,0,0).
void AttachmentTest::CheckLineCross(SceneNode* foldLine) {
  SceneNode* self = _transform.Get();
  if (!foldLine || !self) return;
  Vec3 point;
  // Parallel and skew lines give the origin, and the marker still goes there.
  G::LineLineIntersection(point, self->Position(), foldLine->Right(), foldLine->Position(), foldLine->Up());
  Log::Info("Line Line Intersection: " + G::Text(point));
  SceneNode* marker = GetWorld().CreateNode("PointArchon", self->GetScene());
  marker->SetPosition(point);
  marker->SetRotation(foldLine->Rotation());
  // Parented last with its world pose kept, so the marker stays on the crossing.
  marker->SetParent(self, true);
}

void AttachmentTest::LogIsInside(SceneNode* plate) {
  SceneNode* self = _transform.Get();
  if (!plate || !self) return;
  BoxCollider* box = plate->GetComponentInChildren<BoxCollider>();
  if (!box) return;
  Log::Info("Is Inside: " + G::Text(IsInside(*box, self->Position())));
}

void AttachmentTest::OnFrame() {
  SceneNode* self = Node();
  const Vec3 at = self->Position();
  auto rays = [&](SceneNode* line, size_t i) {
    if (!line) {
      _rays[i] = _rays[i + 1] = {};
      return;
    }
    _rays[i] = {at, -line->Right()};
    _rays[i + 1] = {line->Position(), -line->Up()};
  };
  // The number is the first slot of a pair: 0 fills slots 0 and 1, 2 fills slots 2 and 3.
  rays(FoldLineCheck.Get(), 0);
  rays(FoldLineCheck1.Get(), 2);
}

}  // namespace crease
