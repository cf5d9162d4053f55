#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <utility>

#include "platform/log/log.h"
#include "platform/resources/content_packs.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
// Resources a background load reads per frame: enough that a scene's pictures are in within
// a quarter of a second, few enough that no frame stalls on a phone.
constexpr size_t kResourcesPerFrame = 4;
// Templates inside templates, no deeper (a template that names itself ends here).
constexpr int kMaxTemplateDepth = 8;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

SceneLoader::SceneLoader(World& world, Resources& resources) : _world(world), _resources(resources) {
  _frameHook = _world.AddSystem([this] { Update(); });
}
SceneLoader::~SceneLoader() { _world.RemoveSystem(_frameHook); }

bool SceneLoader::SceneExists(std::string_view name) const {
  if (_resources.FindFile("Scenes/" + std::string(name), {".json"})) return true;
  const ContentPacks* packs = _resources.Packs();
  return packs && packs->PackOf("Scenes/" + std::string(name) + ".json");
}

bool SceneLoader::IsValidName(const std::string& name) const {
  if (Resources::IsValidPath(name) && name.find('/') == std::string::npos) return true;
  Log::Error("Scene name is not valid: \"" + name + "\"");
  return false;
}

bool SceneLoader::WaitsForPack(const std::string& name, bool ask) const {
  std::string path = "Scenes/" + name;
  if (!_resources.IsPending(path)) return false;
  if (ask) _resources.RequestPack(path, true);
  return true;
}

std::shared_ptr<const Json> SceneLoader::ReadScene(const std::string& name) const {
  if (!IsValidName(name)) return nullptr;
  auto doc = _resources.TryLoadJson("Scenes/" + name);
  if (!doc) Log::Error("Scene \"" + name + "\" could not be loaded: not found or not valid JSON");
  return doc;
}

bool SceneLoader::SwitchTo(const std::string& name, const Json& doc) {
  std::vector<Scene*> old = _world.Scenes();
  Scene* fresh = _world.CreateScene(name);
  SceneLoadResult r = SceneFile::Instantiate(_world, &_resources, doc, "Scenes/" + name, fresh);
  if (!r.ok) {
    _world.UnloadScene(fresh);
    if (!old.empty()) _world.SetActiveScene(old.back());
    return false;
  }
  for (Scene* s : old) _world.UnloadScene(s);
  _world.SetActiveScene(fresh);
  _activeName = name;
  OnSceneLoaded.Invoke(name);
  return true;
}

bool SceneLoader::LoadScene(const std::string& name) {
  if (IsValidName(name) && WaitsForPack(name, true)) {
    _waiting = name;
    return true;
  }
  _waiting.clear();  // a newer request wins over one still waiting
  auto doc = ReadScene(name);
  if (!doc) return false;
  if (_world.InFrame()) {
    _world.RunAfterFrame([this, name, doc] { SwitchTo(name, *doc); });
    return true;
  }
  return SwitchTo(name, *doc);
}

std::shared_ptr<AsyncSceneLoad> SceneLoader::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->_name = name;
  // A scene whose pack is on its way is read when the pack is here.
  if (!(IsValidName(name) && WaitsForPack(name, true)) && !StartReading(*op)) return nullptr;
  _async.push_back(op);
  return op;
}

bool SceneLoader::StartReading(AsyncSceneLoad& op) const {
  op._doc = ReadScene(op._name);
  if (!op._doc) return false;
  std::vector<std::string> seen;
  CollectResources(*op._doc, op, seen, 0);
  std::reverse(op._pending.begin(), op._pending.end());
  op._total = op._pending.size();
  return true;
}

// Every text of the document that names a picture, sound or table of the content, and the
// same inside every template it uses (read now: they are small and say what else is needed).
void SceneLoader::CollectResources(const Json& doc, AsyncSceneLoad& op, std::vector<std::string>& seen,
                                   int depth) const {
  if (doc.is_object() || doc.is_array()) {
    for (const Json& child : doc) CollectResources(child, op, seen, depth);
    return;
  }
  if (!doc.is_string()) return;
  const std::string& text = doc.get_ref<const std::string&>();
  const bool known = StartsWith(text, "Sprites/") || StartsWith(text, "Audios/") || StartsWith(text, "Data/") ||
                     StartsWith(text, "Prefabs/");
  if (!known || !Resources::IsValidPath(text)) return;
  if (std::find(seen.begin(), seen.end(), text) != seen.end()) return;
  seen.push_back(text);
  if (StartsWith(text, "Prefabs/")) {
    if (depth >= kMaxTemplateDepth) return;
    if (auto inner = _resources.TryLoadJson(text)) {
      op._held.push_back(inner);
      CollectResources(*inner, op, seen, depth + 1);
    }
    return;
  }
  // What is still in a pack on its way is left to come when it is shown: reading it here
  // would fetch it before the scene needs it.
  if (_resources.Exists(text) && !_resources.IsPending(text)) op._pending.push_back(text);
}

void SceneLoader::ReadNext(AsyncSceneLoad& op) const {
  const std::string path = std::move(op._pending.back());
  op._pending.pop_back();
  std::shared_ptr<const void> held;
  if (StartsWith(path, "Sprites/"))
    held = _resources.LoadTexture(path);
  else if (StartsWith(path, "Audios/"))
    held = _resources.LoadAudio(path);
  else
    held = _resources.TryLoadJson(path);
  if (held) op._held.push_back(std::move(held));
}

void SceneLoader::Update() {
  if (!_waiting.empty() && !WaitsForPack(_waiting)) {
    std::string name = std::exchange(_waiting, std::string());
    LoadScene(name);
  }
  for (auto& op : _async) {
    if (op->_done || op->_switchQueued) continue;
    if (!op->_doc) {
      // Its pack is on its way: no progress until it is here.
      if (WaitsForPack(op->_name)) continue;
      if (!StartReading(*op)) {
        op->_failed = op->_done = true;
        continue;
      }
    }
    for (size_t i = 0; i < kResourcesPerFrame && !op->_pending.empty(); ++i) ReadNext(*op);
    // Exactly 0.9 once everything is read: waiting code compares with that figure.
    op->_progress = op->_pending.empty()
                        ? 0.9f
                        : 0.9f * static_cast<float>(op->ResourcesRead()) / static_cast<float>(op->_total);
    if (op->_pending.empty() && op->AllowSceneActivation) {
      op->_switchQueued = true;
      std::weak_ptr<AsyncSceneLoad> weak = op;
      auto apply = [this, weak] {
        auto o = weak.lock();
        if (!o) return;
        bool ok = SwitchTo(o->_name, *o->_doc);
        o->_failed = !ok;
        o->_done = true;
        o->_progress = ok ? 1.0f : o->_progress;
        o->_held.clear();
      };
      if (_world.InFrame()) _world.RunAfterFrame(apply);
      else apply();
    }
  }
  std::erase_if(_async, [](auto& op) { return op->_done; });
}

}  // namespace crease
