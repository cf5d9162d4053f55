#include "puzzle/level_manager.h"

#include <functional>

#include "data/config_game.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "puzzle/puzzle_object.h"

namespace crease {

void LevelManager::Reflect(Reflector& r) {
  CREASE_FIELDS(r, IsTestLevelEditor, ListPuzzle, ListPuzzleTemplate);
}

int LevelManager::IndexOfLevel(const std::string& name) const {
  if (IsTestLevelEditor) {
    for (size_t i = 0; i < ListPuzzle.size(); ++i)
      if (const PuzzleObject* p = ListPuzzle[i].Get(); p && p->Node()->Name() == name) return static_cast<int>(i);
    return -1;
  }
  const std::vector<std::string>& names =
      ConfigGame::LevelOrderList.empty() ? ListPuzzleTemplate : ConfigGame::LevelOrderList;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    // A listed template is named by its last path part.
    if (n == name || (ConfigGame::LevelOrderList.empty() && n.size() > name.size() &&
                      n.compare(n.size() - name.size(), name.size(), name) == 0 && n[n.size() - name.size() - 1] == '/'))
      return static_cast<int>(i);
  }
  return -1;
}

void LevelManager::PlayLevelDocument(std::shared_ptr<const Json> doc, std::string file) {
  _document = std::move(doc);
  _documentFile = std::move(file);
}

int LevelManager::GetNumLevel() const {
  if (_document) return 1;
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

PuzzleObject* LevelManager::CreateFromLevelScene(const std::string& levelName) {
  Resources* resources = GetWorld().GetService<Resources>();
  if (!resources || !Resources::IsValidPath(levelName)) return nullptr;
  auto doc = resources->TryLoadJson("Scenes/" + levelName);
  if (!doc) return nullptr;
  return CreateFromLevelDocument(*doc, "Scenes/" + levelName);
}

PuzzleObject* LevelManager::CreateFromLevelDocument(const Json& doc, const std::string& file) {
  Resources* resources = GetWorld().GetService<Resources>();
  if (!resources || !doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) return nullptr;
  // The level's puzzle lies somewhere under one root of the scene, the plates referring to
  // each other by paths from that root. That root is built here bare (its own components,
  // such as the level's GameController, would run the level), the puzzle is lifted out of
  // it and the rest is dropped.
  const Json* holder = nullptr;
  std::vector<std::string> puzzlePath;
  std::function<bool(const Json&, std::vector<std::string>&)> findGroup = [&](const Json& n,
                                                                              std::vector<std::string>& path) {
    if (!n.is_object()) return false;
    path.push_back(n.value("name", std::string()));
    if (n.contains("components") && n["components"].is_array())
      for (const Json& c : n["components"])
        if (c.is_object() && c.value("type", std::string()) == "FoldPlateGroupController") return true;
    if (n.contains("children") && n["children"].is_array())
      for (const Json& child : n["children"])
        if (findGroup(child, path)) return true;
    path.pop_back();
    return false;
  };
  for (const Json& root : doc["nodes"]) {
    std::vector<std::string> path;
    if (findGroup(root, path)) {
      holder = &root;
      puzzlePath = std::move(path);
      break;
    }
  }
  if (!holder) return nullptr;
  Json bare = *holder;
  // A puzzle that is itself a root of the scene keeps its own components: they are the puzzle.
  if (puzzlePath.size() > 1) bare.erase("components");
  Json wrapped = Json{{"nodes", Json::array({std::move(bare)})}};
  SceneLoadResult r = SceneFile::Instantiate(GetWorld(), resources, wrapped, file, nullptr, Node());
  if (!r.ok || r.roots.empty()) return nullptr;
  SceneNode* shell = r.roots.front();
  SceneNode* puzzleNode = shell;
  for (size_t i = 1; i < puzzlePath.size() && puzzleNode; ++i) puzzleNode = puzzleNode->FindChild(puzzlePath[i]);
  if (!puzzleNode) return nullptr;
  if (puzzleNode != shell) {
    puzzleNode->SetParent(Node(), true);
    shell->SetActive(false);
    GetWorld().Destroy(shell);
  }
  auto* puzzle = puzzleNode->GetComponent<PuzzleObject>();
  return puzzle ? puzzle : puzzleNode->AddComponent<PuzzleObject>();
}

PuzzleObject* LevelManager::LoadPuzzle(int index) {
  _currentIndex = index;
  const int count = GetNumLevel();
  if (index < 0 || index >= count) {
    Log::Error("LevelManager: no puzzle " + std::to_string(index) + " (there are " + std::to_string(count) + ")");
    return nullptr;
  }
  const size_t i = static_cast<size_t>(index);
  if (_document) {
    PuzzleObject* puzzle = CreateFromLevelDocument(*_document, _documentFile);
    if (!puzzle) Log::Error("LevelManager: could not create the puzzle of " + _documentFile);
    return puzzle;
  }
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
    Resources* resources = GetWorld().GetService<Resources>();
    // Levels made as scenes of their own have no puzzle template: their scene's puzzle is
    // played instead.
    if (!resources->Exists(path))
      if (PuzzleObject* puzzle = CreateFromLevelScene(name)) return puzzle;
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
