#include "puzzle/level_manager.h"

#include "data/config_game.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/puzzle_object.h"

namespace crease {

CREASE_REGISTER_COMPONENT(LevelManager)

void LevelManager::Reflect(Reflector& r) {
  r("IsTestLevelEditor", IsTestLevelEditor);
  r("ListPuzzle", ListPuzzle);
  r("ListPuzzleTemplate", ListPuzzleTemplate);
}

int LevelManager::GetNumLevel() const {
  if (IsTestLevelEditor) return static_cast<int>(ListPuzzle.size());
  if (!ConfigGame::LevelOrderList.empty()) return static_cast<int>(ConfigGame::LevelOrderList.size());
  return static_cast<int>(ListPuzzleTemplate.size());
}

PuzzleObject* LevelManager::CreateFromTemplate(const std::string& path) {
  Resources* resources = GetWorld().GetService<Resources>();
  if (!resources) return nullptr;
  SceneNode* node = SceneFile::InstantiateTemplate(GetWorld(), *resources, path, Node());
  if (!node) return nullptr;
  if (auto* puzzle = node->GetComponent<PuzzleObject>()) return puzzle;
  Log::Error(path + ": the puzzle template has no PuzzleObject on its root");
  node->SetActive(false);
  GetWorld().Destroy(node);
  return nullptr;
}

PuzzleObject* LevelManager::LoadPuzzle(int index) {
  _currentIndex = index;
  const int count = GetNumLevel();
  if (index < 0 || index >= count) {
    Log::Error("LevelManager: no puzzle " + std::to_string(index) + " (there are " + std::to_string(count) + ")");
    return nullptr;
  }
  const size_t i = static_cast<size_t>(index);
  if (IsTestLevelEditor) {
    PuzzleObject* puzzle = ListPuzzle[i].Get();
    if (!puzzle) {
      Log::Error("LevelManager: puzzle " + std::to_string(index) + " of ListPuzzle is missing");
      return nullptr;
    }
    puzzle->Node()->SetActive(true);
    return puzzle;
  }
  if (!GetWorld().GetService<Resources>()) {
    Log::Error("LevelManager: no resource loader to create puzzles with");
    return nullptr;
  }
  if (!ConfigGame::LevelOrderList.empty()) {
    const std::string& name = ConfigGame::LevelOrderList[i];
    Log::Info("Get Level Name: " + name);
    const std::string path = kLevelTemplateFolder + name;
    if (PuzzleObject* puzzle = CreateFromTemplate(path)) return puzzle;
    // One more attempt with the same template before giving up.
    if (PuzzleObject* puzzle = CreateFromTemplate(path)) return puzzle;
    Log::Error("LevelManager: could not create the puzzle \"" + name + "\" from " + path);
    return nullptr;
  }
  PuzzleObject* puzzle = CreateFromTemplate(ListPuzzleTemplate[i]);
  if (!puzzle) Log::Error("LevelManager: could not create the puzzle from " + ListPuzzleTemplate[i]);
  return puzzle;
}

PuzzleObject* LevelManager::LoadPuzzleComingSoon() {
  PuzzleObject* puzzle = CreateFromTemplate(std::string(kLevelTemplateFolder) + "LevelComingSoon");
  if (puzzle) puzzle->Node()->SetLocalScale(Vec3(1));
  return puzzle;
}

void LevelManager::HideAll() {
  if (IsTestLevelEditor) {
    for (const Ref<PuzzleObject>& p : ListPuzzle)
      if (PuzzleObject* puzzle = p.Get()) puzzle->Node()->SetActive(false);
    return;
  }
  // Switched off at once so that an outgoing puzzle takes no tap and draws nothing for the
  // rest of the frame; the nodes go at the end of it.
  for (SceneNode* child : Node()->Children()) {
    if (child->IsDestroying()) continue;
    child->SetActive(false);
    GetWorld().Destroy(child);
  }
}

}  // namespace crease
