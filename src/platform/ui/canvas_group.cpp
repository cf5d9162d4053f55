/*
 * Folds the canvas groups on a node and its ancestors into one alpha and two flags, worked out
 * afresh from the components at each call.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/scene/scene_node.h"

namespace crease {

void CanvasGroup::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Alpha, Interactable, BlocksRaycasts, IgnoreParentGroups);
}

CanvasGroup::State CanvasGroup::Evaluate(const SceneNode* node) {
  State s;
  for (const SceneNode* n = node; n; n = n->Parent()) {
    bool stop = false;
    for (size_t i = 0; i < n->ComponentCount(); ++i) {
      auto* g = detail::ComponentAs<CanvasGroup>(n->ComponentAt(i));
      if (!g || g->IsDestroying() || !g->Enabled()) continue;
      s.alpha *= std::clamp(g->Alpha, 0.0f, 1.0f);
      s.interactable = s.interactable && g->Interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->BlocksRaycasts;
      // The flag ends the climb only after this node, so other groups on the same node still
      // count.
      stop = stop || g->IgnoreParentGroups;
    }
    if (stop) break;
  }
  return s;
}

}  // namespace crease
