#pragma once
/// The world: scenes, the frame loop and the services every component reaches.
///
/// One frame (`Tick(dt)`), in this order:
///   1. clock      time += dt, frame count + 1 (the total is a double: hours do not drift)
///   2. input      the front end's queued pointer events become this frame's state
///                 (at most one press per frame)
///   3. first-frame calls   OnFirstFrame of components active and enabled for the first time
///   4. per-frame calls     OnFrame of every started, active, enabled component, in creation order,
///                          then the engine systems (scene loader, event system, audio)
///   5. routines            waits that are over resume; delayed calls whose time has come run
///   6. tweens              every running tween advances by dt (a tween started during this
///                          frame first advances in the next one)
///   7. end-of-frame routines
///   8. deferred destruction   nodes and components destroyed during the frame go, children
///                             first, with OnDisable/OnDestroy
/// Front ends call `Tick` with real time (desktop, web) or a fixed step (headless).
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene_node.h"

namespace crease {

class Component;
class TweenService;
class Input;
class EventSystem;

/// A loaded scene: a name and its root nodes.
class Scene {
 public:
  const std::string& Name() const { return _name; }
  size_t RootCount() const { return _roots.size(); }
  std::vector<SceneNode*> Roots() const;

 private:
  friend class World;
  friend class SceneNode;
  std::string _name;
  std::vector<std::unique_ptr<SceneNode>> _roots;
};

/// The seeded random source of the world. Integer ranges are inclusive at both ends;
/// float ranges are [min, max).
class Random {
 public:
  explicit Random(uint64_t seed = 1) : _engine(seed) {}
  void Seed(uint64_t seed) { _engine.seed(seed); }
  /// Whole number in [min, max], both ends included.
  int RangeInclusive(int min, int max);
  /// Number in [min, max).
  float Range(float min, float max);
  /// Number in [0, 1).
  float Value() { return Range(0.0f, 1.0f); }
  std::mt19937_64& Engine() { return _engine; }

 private:
  std::mt19937_64 _engine;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- clock ----------------------------------------------------------------------------
  /// Seconds of world time since the world was made.
  double Time() const { return _time; }
  /// Length of the current frame in seconds.
  float DeltaTime() const { return _dt; }
  uint64_t FrameCount() const { return _frame; }
  /// Runs one frame (see the order above).
  void Tick(float dt);
  /// Runs `n` frames of `dt` seconds each.
  void RunFrames(int n, float dt);

  // --- scenes ---------------------------------------------------------------------------
  /// Creates an empty scene; it becomes the active scene when there is none.
  Scene* CreateScene(std::string name);
  /// The scene that holds nodes kept across scene loads.
  Scene* PersistentScene() { return _persistent.get(); }
  /// The scene new nodes go to by default (the most recently loaded one).
  Scene* ActiveScene() const;
  void SetActiveScene(Scene* scene);
  /// Loaded scenes in load order, without the persistent one.
  std::vector<Scene*> Scenes() const;
  /// Destroys every node of the scene and removes it (at once, outside the frame loop's
  /// destruction phase; do not call from a component of that scene, use the scene loader).
  void UnloadScene(Scene* scene);
  /// Creates a root node in `scene` (default: the active scene).
  SceneNode* CreateNode(std::string name, Scene* scene = nullptr);
  /// Moves a root node (or the root of this node) into the persistent scene.
  void KeepAcrossLoads(SceneNode* node);
  /// Counts changes of the hierarchy: nodes added, moved, reordered or removed, components
  /// added or removed. Systems that keep what they found in the tree (the interface layout)
  /// compare it to know when to look again.
  uint64_t StructureVersion() const { return _structureVersion; }
  void NoteStructureChange() { ++_structureVersion; }
  /// Counts changes of what is live: components added, removed, created, enabled, disabled,
  /// started or destroyed, nodes shown or hidden.
  uint64_t ActivityVersion() const { return _activityVersion; }

  /// Finds a node: "A/B/C" from a root of a loaded scene or of the persistent scene (loaded
  /// scenes first, then the persistent one); "//Name" the first node of that name anywhere,
  /// depth first, in load order (persistent scene last).
  SceneNode* Find(std::string_view path) const;
  /// Every root, loaded scenes in load order then the persistent scene.
  std::vector<SceneNode*> AllRoots() const;
  /// The first component of type T anywhere (active nodes only unless `includeInactive`).
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (SceneNode* r : AllRoots())
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneNode* r : AllRoots()) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  /// FindComponents without the list: `visit(T*)` for each in that order, until it answers
  /// false. `visit` must not change the tree.
  template <class T, class F>
  void VisitComponents(F&& visit, bool includeInactive = false) const {
    for (auto& s : _scenes)
      for (auto& r : s->_roots)
        if (!r->VisitComponentsInChildren<T>(visit, includeInactive)) return;
    for (auto& r : _persistent->_roots)
      if (!r->VisitComponentsInChildren<T>(visit, includeInactive)) return;
  }

  // --- destruction ----------------------------------------------------------------------
  /// Destroys a node with its subtree at the end of the frame.
  void Destroy(SceneNode* node);
  /// Destroys a component at the end of the frame.
  void Destroy(Component* component);
  /// Removes a node that was built by a failed load: no lifecycle call has run on it.
  void DiscardUnstarted(SceneNode* node);
  /// Runs deferred destruction now (tests and scene unloads outside a frame).
  void FlushDestroyed();

  // --- loading --------------------------------------------------------------------------
  /// While a load is open, added components get no lifecycle calls; `EndLoad` then creates
  /// and enables every component of the given roots, in tree order.
  void BeginLoad();
  void EndLoad(const std::vector<SceneNode*>& roots);
  bool IsLoading() const { return _loadDepth > 0; }

  // --- services -------------------------------------------------------------------------
  RoutineScheduler& Routines() { return _routines; }
  TweenService& Tweens() { return *_tweens; }
  Input& GetInput() { return *_input; }
  EventSystem& Events() { return *_events; }
  Random& Rand() { return _random; }

  /// Services by type (engine parts and ports that the world does not know by name).
  template <class T>
  void SetService(std::shared_ptr<T> service) {
    _services[std::type_index(typeid(T))] = std::static_pointer_cast<void>(service);
  }
  template <class T>
  T* GetService() const {
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  /// Runs `fn` once after `delaySeconds` of world time, in the routine phase (never in the
  /// frame it was asked for). With an owner, it is dropped if the owner is destroyed first.
  void Invoke(double delaySeconds, std::function<void()> fn, const Object* owner = nullptr);

  /// Engine systems (scene loader, event system, audio) that run every frame right after the
  /// per-frame calls, in the order they were added. Returns an id for `RemoveSystem`.
  uint64_t AddSystem(std::function<void()> fn);
  void RemoveSystem(uint64_t id);

  /// Runs `fn` once after the deferred destruction of the current frame (or of the next frame
  /// when called outside one). The scene loader switches scenes here, so that the component
  /// that asked for a load finishes its frame first.
  void RunAfterFrame(std::function<void()> fn);
  bool InFrame() const { return _inFrame; }

  // --- application lifecycle ------------------------------------------------------------
  /// Tells every component that the application went to the background (true) or came back.
  void ApplicationPause(bool paused);
  /// Tells every component that the application quits.
  void ApplicationQuit();

  /// Every live component, in creation order (null entries are destroyed ones).
  const std::vector<Component*>& AllComponents() const { return _components; }

 private:
  // The scene graph's own calls into the frame loop: nodes register, enable and destroy
  // their components through these, and nothing else may.
  friend class SceneNode;
  friend class Component;
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  void CreateAndEnable(Component* c);
  void NotifyActivation(SceneNode* node, bool active);
  void NotifyComponentEnabled(Component* c, bool enabled);
  // A component's OnFrame turned out to be the empty default: it leaves the per-frame calls.
  void NotifyNoFrameCalls() { _frameCallsStale = true; }

  // Until what is live changes, a frame skips the first-frame phase and runs the per-frame
  // calls from a kept list.
  void NoteActivityChange() { ++_activityVersion; }
  void RebuildFrameCalls();
  void RunFrameCalls();
  void DestroyNow(std::unique_ptr<SceneNode> node);
  void CallDestroyRecursive(SceneNode* node);
  // The one disable and the one destroy sequence every site uses (hooks first, routines last).
  void RunDisable(Component* c, bool nodeDeactivated);
  void RunDestroy(Component* c);
  void RunInvokes();

  double _time = 0;
  float _dt = 0;
  uint64_t _frame = 0;
  uint64_t _structureVersion = 0;
  uint64_t _activityVersion = 1;
  uint64_t _firstFrameVersion = 0;  // _activityVersion when the first-frame phase last ran
  uint64_t _frameCallsVersion = 0;  // ... when _frameCalls was built
  bool _frameCallsStale = false;
  // Indices into _components of the started, active, enabled components with an OnFrame of
  // their own, in creation order.
  std::vector<size_t> _frameCalls;
  int _loadDepth = 0;
  bool _inFrame = false;
  // Shared so that the frame can take a snapshot of the list (a system may add or remove
  // systems) without copying the callables: a normal frame makes no heap allocation.
  std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void()>>>> _systems;
  std::vector<std::shared_ptr<std::function<void()>>> _systemsRunning;
  uint64_t _nextSystemId = 0;
  std::vector<std::function<void()>> _afterFrame;
  std::vector<std::unique_ptr<Scene>> _scenes;
  std::unique_ptr<Scene> _persistent;
  Scene* _activeScene = nullptr;
  std::vector<Component*> _components;
  bool _componentsHaveHoles = false;
  std::vector<Ref<Component>> _pendingFirstFrame;
  // The first-frame phase's working lists, kept for their capacity (components on inactive
  // nodes stay pending frame after frame).
  std::vector<Ref<Component>> _firstFrameBatch;
  std::vector<Ref<Component>> _firstFrameStill;
  std::vector<Ref<SceneNode>> _destroyNodes;
  std::vector<Ref<Component>> _destroyComponents;
  struct Invocation {
    double due;
    uint64_t frame;
    std::function<void()> fn;
    ObjectId owner;
    bool hasOwner;
  };
  std::vector<Invocation> _invokes;
  RoutineScheduler _routines;
  std::unique_ptr<TweenService> _tweens;
  std::unique_ptr<Input> _input;
  std::unique_ptr<EventSystem> _events;
  Random _random;
  std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
};

}  // namespace crease
