#include "platform/scene/scene_loader.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
// Background loads rise by this much a frame: a few frames, as a small device would take.
constexpr float kAsyncStep = 0.15f;
}  // namespace

SceneLoader::SceneLoader(World& world, Resources& resources) : _world(world), _resources(resources) {
  _frameHook = _world.AddSystem([this] { Update(); });
}
SceneLoader::~SceneLoader() { _world.RemoveSystem(_frameHook); }

bool SceneLoader::SceneExists(std::string_view name) const {
  return _resources.FindFile("Scenes/" + std::string(name), {".json"}).has_value();
}

std::shared_ptr<const Json> SceneLoader::ReadScene(const std::string& name) const {
  if (!Resources::IsValidPath(name) || name.find('/') != std::string::npos) {
    Log::Error("Scene name is not valid: \"" + name + "\"");
    return nullptr;
  }
  auto doc = _resources.TryLoadJson("Scenes/" + name);
  if (!doc) Log::Error("Scene \"" + name + "\" could not be loaded: not found or not valid JSON");
  return doc;
}

bool SceneLoader::SwitchTo(const std::string& name, const Json& doc, bool additive) {
  std::vector<Scene*> old = additive ? std::vector<Scene*>{} : _world.Scenes();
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
  auto doc = ReadScene(name);
  if (!doc) return false;
  if (_world.InFrame()) {
    _world.RunAfterFrame([this, name, doc] { SwitchTo(name, *doc, false); });
    return true;
  }
  return SwitchTo(name, *doc, false);
}

bool SceneLoader::LoadSceneAdditive(const std::string& name) {
  auto doc = ReadScene(name);
  if (!doc) return false;
  if (_world.InFrame()) {
    _world.RunAfterFrame([this, name, doc] { SwitchTo(name, *doc, true); });
    return true;
  }
  return SwitchTo(name, *doc, true);
}

std::shared_ptr<AsyncSceneLoad> SceneLoader::LoadSceneAsync(const std::string& name) {
  auto doc = ReadScene(name);
  if (!doc) return nullptr;
  auto op = std::make_shared<AsyncSceneLoad>();
  op->_name = name;
  op->_doc = doc;
  _async.push_back(op);
  return op;
}

void SceneLoader::Update() {
  for (auto& op : _async) {
    if (op->_done || op->_switchQueued) continue;
    op->_progress = std::min(0.9f, op->_progress + kAsyncStep);
    if (op->_progress >= 0.9f && op->AllowSceneActivation) {
      op->_switchQueued = true;
      std::weak_ptr<AsyncSceneLoad> weak = op;
      auto apply = [this, weak] {
        auto o = weak.lock();
        if (!o) return;
        bool ok = SwitchTo(o->_name, *o->_doc, false);
        o->_failed = !ok;
        o->_done = true;
        o->_progress = ok ? 1.0f : o->_progress;
      };
      if (_world.InFrame()) _world.RunAfterFrame(apply);
      else apply();
    }
  }
  std::erase_if(_async, [](auto& op) { return op->_done; });
}

}  // namespace crease
