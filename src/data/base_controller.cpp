#include "data/base_controller.h"

#include "data/application_root.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
// The cached root. A Ref reads null once the root is destroyed, so a stale cache is never
// followed; the world check keeps one world's root from answering for another.
Ref<ApplicationRoot> s_mainController;
}  // namespace

ApplicationRoot* BaseController::GetMainController(const World& world) {
  if (ApplicationRoot* cached = s_mainController.Get(); cached && &cached->GetWorld() == &world) return cached;
  ApplicationRoot* found = world.FindComponent<ApplicationRoot>();
  s_mainController = found;
  return found;
}

ApplicationRoot* BaseController::GetMainController() const { return GetMainController(GetWorld()); }

std::shared_ptr<const Texture> BaseController::LoadSprite(World& world, const std::string& path) {
  Resources* resources = world.GetService<Resources>();
  if (!resources) {
    Log::Error("LoadSprite: no resource loader for \"" + path + "\"");
    return nullptr;
  }
  return resources->LoadTexture(path);
}

SceneNode* BaseController::InstantiateTemplate(World& world, const std::string& path) {
  Resources* resources = world.GetService<Resources>();
  if (!resources) {
    Log::Error("InstantiateTemplate: no resource loader for \"" + path + "\"");
    return nullptr;
  }
  return SceneFile::InstantiateTemplate(world, *resources, path);
}

void BaseController::RemoveAllChildren(SceneNode* node) {
  if (!node) return;
  for (SceneNode* child : node->Children()) node->GetWorld().Destroy(child);
}

}  // namespace crease
