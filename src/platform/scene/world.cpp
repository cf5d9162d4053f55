#include "platform/scene/world.h"

#include <algorithm>
#include <cassert>

#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"

namespace crease {

namespace {

// The 128-bit product a * b as two halves, in 32-bit pieces (no compiler extension needed).
void MultiplyWide(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
  const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  low = (middle << 32) | (p00 & 0xffffffffu);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

}  // namespace

int Random::RangeInclusive(int min, int max) {
  if (max < min) std::swap(min, max);
  // Written out rather than std::uniform_int_distribution, whose draws differ between
  // standard libraries (the browser build's is not the desktop's). This is the multiply-and-
  // reject method on the 128-bit product, the one the desktop's library uses, so the draws
  // every saved run and test was made with stay as they were.
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
  uint64_t high, low;
  MultiplyWide(_engine(), range, high, low);
  if (low < range) {
    const uint64_t threshold = (0 - range) % range;
    while (low < threshold) MultiplyWide(_engine(), range, high, low);
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(high));
}

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  // Built from the raw 64-bit draw so that results are the same on every standard library.
  double u = static_cast<double>(_engine() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(min + (max - min) * u);
}

std::vector<SceneNode*> Scene::Roots() const {
  std::vector<SceneNode*> out;
  for (auto& r : _roots) out.push_back(r.get());
  return out;
}


World::World()
    : _tweens(std::make_unique<TweenService>()), _input(std::make_unique<Input>()), _events(std::make_unique<EventSystem>()) {
  _persistent = std::make_unique<Scene>();
  _persistent->_name = "KeptAcrossLoads";
  // The tween service counts frames with the world's clock, so a tween started anywhere in
  // frame N (end-of-frame routines included) first advances in frame N + 1; shakes draw from
  // the world's seeded source.
  _tweens->SetFrameSource([this] { return _frame; });
  _tweens->SetRandom([this] { return _random.Value(); });
  _tweens->SetNodeAccess(SceneNode::TweenAccess());
}

World::~World() {
  // Routines first: their frames may hold references into components.
  _routines.Clear();
  _tweens->KillAll(false);
  for (auto& s : _scenes)
    for (auto& r : s->_roots) CallDestroyRecursive(r.get());
  for (auto& r : _persistent->_roots) CallDestroyRecursive(r.get());
  // And again: the destroy hooks above may have started routines of their own.
  _routines.Clear();
  _scenes.clear();
  _persistent.reset();
}

// Unity of creation and enabling: OnCreate once, then OnEnable if enabled.
void World::CreateAndEnable(Component* c) {
  NoteActivityChange();
  if (!c->_created) {
    c->_created = true;
    c->OnCreate();
  }
  if (c->_enabled && !c->_destroying && !c->_enabledCalled && c->_node->ActiveInHierarchy()) {
    c->_enabledCalled = true;
    c->OnEnable();
  }
}

void World::RegisterComponent(Component* c) {
  NoteActivityChange();
  _components.push_back(c);
  _pendingFirstFrame.push_back(Ref<Component>(c));
}

void World::UnregisterComponent(Component* c) {
  NoteActivityChange();
  // From the back: what goes is mostly what came last (a level's components).
  auto it = std::find(_components.rbegin(), _components.rend(), c);
  if (it != _components.rend()) {
    *it = nullptr;
    _componentsHaveHoles = true;
  }
}

void World::NotifyActivation(SceneNode* node, bool active) {
  NoteActivityChange();
  for (size_t i = 0; i < node->_components.size(); ++i) {
    Component* c = node->_components[i].get();
    if (c->_destroying) continue;
    if (active) {
      if (!IsLoading()) CreateAndEnable(c);
    } else {
      RunDisable(c, true);
    }
  }
}

void World::NotifyComponentEnabled(Component* c, bool enabled) {
  NoteActivityChange();
  if (!c->_node->ActiveInHierarchy() || IsLoading()) return;
  if (enabled) CreateAndEnable(c);
  else RunDisable(c, false);
}

// A component that stops being active and enabled: its hook, then (when its node went
// inactive) its routines. Routines go last so that one the hook starts does not outlive it.
void World::RunDisable(Component* c, bool nodeDeactivated) {
  if (c->_enabledCalled) {
    c->_enabledCalled = false;
    c->OnDisable();
  }
  if (nodeDeactivated) _routines.StopOwnedBy(c->Id());
}

// A component that goes: OnDisable if it was enabled, OnDestroy once if it was created, and
// only then its routines, so that a routine either hook starts never runs on a freed component.
void World::RunDestroy(Component* c) {
  if (c->_enabledCalled) {
    c->_enabledCalled = false;
    c->OnDisable();
  }
  if (c->_created && !c->_destroyedCalled) {
    c->_destroyedCalled = true;
    c->OnDestroy();
  }
  _routines.StopOwnedBy(c->Id());
  c->_destroying = true;
}

void World::BeginLoad() { ++_loadDepth; }

void World::EndLoad(const std::vector<SceneNode*>& roots) {
  assert(_loadDepth > 0);
  if (--_loadDepth > 0) return;
  // Creation calls first for the whole tree, then enable calls: a component's OnCreate may
  // look at others' fields but not expect them to have run OnCreate.
  std::vector<Component*> order;
  for (SceneNode* r : roots) {
    if (!r->ActiveInHierarchy()) continue;
    r->ForEachInSubtree([&](SceneNode* n) {
      if (!n->ActiveInHierarchy()) return;
      for (auto& c : n->_components) order.push_back(c.get());
    });
  }
  std::vector<Ref<Component>> refs(order.begin(), order.end());
  for (auto& ref : refs)
    if (Component* c = ref.Get(); c && !c->_created && c->_node->ActiveInHierarchy()) {
      c->_created = true;
      c->OnCreate();
    }
  for (auto& ref : refs)
    if (Component* c = ref.Get()) CreateAndEnable(c);
}

// --- scenes -------------------------------------------------------------------------------

Scene* World::CreateScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->_name = std::move(name);
  Scene* raw = s.get();
  _scenes.push_back(std::move(s));
  _activeScene = raw;
  return raw;
}

Scene* World::ActiveScene() const {
  if (_activeScene) return _activeScene;
  return _scenes.empty() ? nullptr : _scenes.back().get();
}

void World::SetActiveScene(Scene* scene) { _activeScene = scene; }

std::vector<Scene*> World::Scenes() const {
  std::vector<Scene*> out;
  for (auto& s : _scenes) out.push_back(s.get());
  return out;
}

void World::CallDestroyRecursive(SceneNode* node) {
  for (auto& child : node->_children) CallDestroyRecursive(child.get());
  for (auto& c : node->_components)
    if (c) RunDestroy(c.get());
  node->_destroying = true;
  NoteActivityChange();
}

void World::UnloadScene(Scene* scene) {
  auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == scene; });
  if (it == _scenes.end()) return;
  NoteStructureChange();
  for (auto& r : scene->_roots) CallDestroyRecursive(r.get());
  std::unique_ptr<Scene> owned = std::move(*it);
  _scenes.erase(it);
  if (_activeScene == scene) _activeScene = _scenes.empty() ? nullptr : _scenes.back().get();
  owned.reset();
}

SceneNode* World::CreateNode(std::string name, Scene* scene) {
  if (!scene) scene = ActiveScene();
  if (!scene) scene = CreateScene("Untitled");
  auto node = std::unique_ptr<SceneNode>(new SceneNode(this, scene, std::move(name)));
  SceneNode* raw = node.get();
  scene->_roots.push_back(std::move(node));
  NoteStructureChange();
  return raw;
}

void World::KeepAcrossLoads(SceneNode* node) {
  SceneNode* root = node->Root();
  if (root->_scene == _persistent.get()) return;
  auto owned = root->DetachFromOwner();
  owned->SetSceneRecursive(_persistent.get());
  _persistent->_roots.push_back(std::move(owned));
}

std::vector<SceneNode*> World::AllRoots() const {
  std::vector<SceneNode*> out;
  for (auto& s : _scenes)
    for (auto& r : s->_roots) out.push_back(r.get());
  for (auto& r : _persistent->_roots) out.push_back(r.get());
  return out;
}

SceneNode* World::Find(std::string_view path) const {
  if (path.starts_with("//")) {
    std::string_view name = path.substr(2);
    for (SceneNode* r : AllRoots())
      if (SceneNode* n = r->FindDeep(name)) return n;
    return nullptr;
  }
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (SceneNode* r : AllRoots()) {
    if (r->Name() != first) continue;
    if (rest.empty()) return r;
    if (SceneNode* n = r->Find(rest)) return n;
  }
  return nullptr;
}

// --- destruction --------------------------------------------------------------------------

void World::Destroy(SceneNode* node) {
  if (!node || node->_destroying) return;
  node->_destroying = true;
  _destroyNodes.push_back(Ref<SceneNode>(node));
}

void World::Destroy(Component* component) {
  if (!component || component->_destroying) return;
  component->_destroying = true;
  NoteActivityChange();
  _destroyComponents.push_back(Ref<Component>(component));
}

void World::DiscardUnstarted(SceneNode* node) {
  auto owned = node->DetachFromOwner();
  owned.reset();
}

void World::DestroyNow(std::unique_ptr<SceneNode> node) { node.reset(); }

void World::FlushDestroyed() {
  while (!_destroyComponents.empty() || !_destroyNodes.empty()) {
    auto comps = std::move(_destroyComponents);
    _destroyComponents.clear();
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      RunDestroy(c);
      SceneNode* n = c->_node;
      UnregisterComponent(c);
      auto it = std::find_if(n->_components.begin(), n->_components.end(), [&](auto& p) { return p.get() == c; });
      if (it != n->_components.end()) n->_components.erase(it);
      NoteStructureChange();
    }
    auto nodes = std::move(_destroyNodes);
    _destroyNodes.clear();
    for (auto& ref : nodes) {
      SceneNode* n = ref.Get();
      if (!n) continue;  // went with an ancestor
      CallDestroyRecursive(n);
      DestroyNow(n->DetachFromOwner());
    }
  }
  if (_componentsHaveHoles) {
    std::erase(_components, nullptr);
    _componentsHaveHoles = false;
    NoteActivityChange();  // the kept per-frame list holds positions in _components
  }
}

// --- frame loop -----------------------------------------------------------------------------

void World::Invoke(double delaySeconds, std::function<void()> fn, const Object* owner) {
  _invokes.push_back({_time + delaySeconds, _frame, std::move(fn), owner ? owner->Id() : ObjectId{}, owner != nullptr});
}

void World::RunInvokes() {
  // Calls may schedule more calls; those wait at least until the next frame.
  std::vector<Invocation> due;
  std::vector<Invocation> keep;
  for (auto& inv : _invokes) {
    if (inv.frame < _frame && _time - inv.due >= -1e-9) due.push_back(std::move(inv));
    else keep.push_back(std::move(inv));
  }
  _invokes = std::move(keep);
  for (auto& inv : due) {
    if (inv.hasOwner && !Object::Resolve(inv.owner)) continue;
    inv.fn();
  }
}

uint64_t World::AddSystem(std::function<void()> fn) {
  _systems.emplace_back(++_nextSystemId, std::make_shared<std::function<void()>>(std::move(fn)));
  return _nextSystemId;
}

void World::RemoveSystem(uint64_t id) {
  std::erase_if(_systems, [&](auto& s) { return s.first == id; });
}

void World::RebuildFrameCalls() {
  _frameCalls.clear();
  for (size_t i = 0; i < _components.size(); ++i) {
    const Component* c = _components[i];
    if (c && c->_started && !c->_noFrameCalls && c->IsActiveAndEnabled()) _frameCalls.push_back(i);
  }
  _frameCallsVersion = _activityVersion;
  _frameCallsStale = false;
}

// Per-frame calls, over the components that existed when the phase began, in creation order.
// The kept list holds exactly those that would be called; once a call changes what is active,
// the rest of the phase asks every component as it comes.
void World::RunFrameCalls() {
  if (_frameCallsStale || _frameCallsVersion != _activityVersion) RebuildFrameCalls();
  const size_t n = _components.size();
  const uint64_t version = _activityVersion;
  size_t next = 0;
  for (size_t k = 0; k < _frameCalls.size() && _activityVersion == version; ++k) {
    const size_t i = _frameCalls[k];
    next = i + 1;
    _components[i]->OnFrame();
  }
  if (_activityVersion == version) return;
  for (size_t i = next; i < n; ++i) {
    Component* c = _components[i];
    if (!c || !c->_started || !c->IsActiveAndEnabled()) continue;
    c->OnFrame();
  }
}

void World::RunAfterFrame(std::function<void()> fn) { _afterFrame.push_back(std::move(fn)); }

void World::Tick(float dt) {
  _inFrame = true;
  _dt = dt;
  _time += dt;
  ++_frame;

  _input->BeginFrame();

  // First-frame calls. Components that are not active yet stay pending; while nothing that
  // could start one changed, there is nothing to look at.
  if (_firstFrameVersion != _activityVersion) {
    _firstFrameVersion = _activityVersion;  // what the calls below change marks it again
    std::vector<Ref<Component>>& pending = _firstFrameBatch;
    std::vector<Ref<Component>>& still = _firstFrameStill;
    pending.clear();
    still.clear();
    pending.swap(_pendingFirstFrame);
    for (auto& ref : pending) {
      Component* c = ref.Get();
      if (!c || c->_started || c->_destroying) continue;
      if (!c->_created || !c->IsActiveAndEnabled()) {
        still.push_back(ref);
        continue;
      }
      c->_started = true;
      NoteActivityChange();
      c->OnFirstFrame();
    }
    // Keep those still waiting ahead of any added during the calls above.
    still.insert(still.end(), _pendingFirstFrame.begin(), _pendingFirstFrame.end());
    _pendingFirstFrame.swap(still);
  }

  RunFrameCalls();

  {
    // A snapshot: a system may add or remove systems; one removed during the phase still
    // runs this frame, one added runs from the next.
    _systemsRunning.clear();
    for (auto& entry : _systems) _systemsRunning.push_back(entry.second);
    for (auto& fn : _systemsRunning) (*fn)();
    _systemsRunning.clear();
  }

  _routines.RunFrame(_time, _frame);
  RunInvokes();
  _tweens->Update(dt);
  _routines.RunEndOfFrame(_time, _frame);
  FlushDestroyed();
  _inFrame = false;
  while (!_afterFrame.empty()) {
    auto calls = std::move(_afterFrame);
    _afterFrame.clear();
    for (auto& fn : calls) fn();
    FlushDestroyed();
  }
  _input->EndFrame();
}

void World::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Tick(dt);
}

void World::ApplicationPause(bool paused) {
  std::vector<Ref<Component>> refs;
  for (Component* c : _components)
    if (c) refs.emplace_back(c);
  for (auto& r : refs)
    if (Component* c = r.Get(); c && c->_created && !c->_destroying) c->OnApplicationPause(paused);
}

void World::ApplicationQuit() {
  std::vector<Ref<Component>> refs;
  for (Component* c : _components)
    if (c) refs.emplace_back(c);
  for (auto& r : refs)
    if (Component* c = r.Get(); c && c->_created && !c->_destroying) c->OnApplicationQuit();
}

}  // namespace crease
