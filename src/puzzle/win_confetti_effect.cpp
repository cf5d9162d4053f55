/*
 * Shows and hides a list of confetti nodes, skipping references that resolve to nothing, so a list
 * with gaps still works.
 */
#include "puzzle/win_confetti_effect.h"

#include "platform/scene/scene_node.h"
#include "platform/ui/particle_system.h"

namespace crease {

void WinConfettiEffect::Reflect(Reflector& r) { r("ConfettiObjects", ConfettiObjects); }

void WinConfettiEffect::Show() {
  for (const Ref<SceneNode>& ref : ConfettiObjects) {
    SceneNode* node = ref.Get();
    if (!node) continue;
    node->SetActive(true);
    if (auto* ps = node->GetComponent<ParticleSystem>()) ps->Play();
  }
}

void WinConfettiEffect::Hide() {
  for (const Ref<SceneNode>& ref : ConfettiObjects) {
    SceneNode* node = ref.Get();
    if (!node) continue;
    // Systems are stopped before the node goes inactive; the true argument to the search includes
    // those on inactive children.
    for (ParticleSystem* ps : node->GetComponentsInChildren<ParticleSystem>(true)) ps->Stop(true);
    node->SetActive(false);
  }
}

}  // namespace crease
