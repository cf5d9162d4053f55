#include "puzzle/fold_line_behaviour.h"

#include <cmath>

#include "platform/render/mesh.h"
#include "platform/scene/scene_node.h"
#include "puzzle/fold_plate_controller.h"

namespace crease {

void FoldLineBehaviour::OnCreate() {
  SbjRenderer = Node()->GetComponent<MeshRenderer>();
  FixThickness();
}

void FoldLineBehaviour::FixThickness() {
  // Going through a detached pose makes the scale absolute: the line ends up kThickness
  // thick in world units whatever its parents' scale.
  SceneNode* node = Node();
  SceneNode* parent = node->Parent();
  if (parent) {
    size_t index = node->SiblingIndex();
    node->SetParent(nullptr, true);
    Vec3 s = node->LocalScale();
    node->SetLocalScale({s.x, s.y, kThickness});
    node->SetParent(parent, true);
    // Back in its place among the siblings, so that lookups in child order see the
    // template's order.
    node->SetSiblingIndex(index);
  } else {
    Vec3 s = node->LocalScale();
    node->SetLocalScale({s.x, s.y, kThickness});
  }
  // Keeping the world pose carries scale axis by axis, which misses when the line is turned
  // against a parent stretched unevenly (a line laid flat under a stretched plate): measure
  // the z axis as it lands in the world and correct what is left.
  float worldZ = glm::length(node->TransformVector(Axis::Forward));
  if (worldZ > 0 && std::abs(worldZ - kThickness) > kThickness * 1e-4f) {
    Vec3 s = node->LocalScale();
    node->SetLocalScale({s.x, s.y, s.z * kThickness / worldZ});
  }
}

void FoldLineBehaviour::OnFirstFrame() {
  if (FoldPlateController* source = SourceFoldPlate.Get()) {
    if (!source->IsCanFoldByLocking()) Hide();
    source->OnFolding.AddListener([this] { Hide(); }, this);
    source->OnUnfolding.AddListener([this] { Show(); }, this);
    source->OnLockByLockingPlates.AddListener(
        [this](bool locked) {
          if (locked) Hide();
          else Show();
        },
        this);
  }
  if (FoldPlateController* hideWith = HideWith.Get()) {
    hideWith->OnFolding.AddListener([this] { Hide(); }, this);
    hideWith->OnUnfolding.AddListener([this] { Show(); }, this);
  }
  if (FoldPlateController* showWith = ShowWith.Get()) {
    if (showWith->State == FoldPlateState::Unfolded) Hide();
    showWith->OnFolding.AddListener([this] { OnShowWithFolding(); }, this);
    showWith->OnUnfolding.AddListener([this] { Hide(); }, this);
  }
}

void FoldLineBehaviour::OnShowWithFolding() {
  FoldPlateController* hideWith = HideWith.Get();
  bool hideWithFlat = !hideWith || hideWith->State == FoldPlateState::Unfolded ||
                      hideWith->State == FoldPlateState::Unfolding;
  if (!hideWithFlat) {
    Hide();
    return;
  }
  FoldPlateController* source = SourceFoldPlate.Get();
  if (!source || source->IsCanFoldByLocking()) Show();
  else Hide();
}

void FoldLineBehaviour::Show() {
  if (auto* r = SbjRenderer.Get()) r->SetEnabled(true);
}

void FoldLineBehaviour::Hide() {
  if (auto* r = SbjRenderer.Get()) r->SetEnabled(false);
}

bool FoldLineBehaviour::IsVisible() const {
  auto* r = SbjRenderer.Get();
  return r && r->Enabled();
}

void FoldLineBehaviour::Reflect(Reflector& r) {
  CREASE_FIELDS(r, SourceFoldPlate, HideWith, ShowWith, SbjRenderer);
}

}  // namespace crease
