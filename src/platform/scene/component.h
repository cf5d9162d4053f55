#pragma once
/// Components: the behaviour carried by scene nodes.
///
/// Lifecycle, in the order the world calls it:
///   OnCreate      once, when the component is added to an active node (or when its node
///                 first becomes active); after a scene file's fields have all been set
///   OnEnable      whenever it becomes active and enabled
///   OnFirstFrame  once, in the first frame it is active and enabled, before its first OnFrame
///   OnFrame       every frame while active and enabled
///   OnDisable     whenever it stops being active and enabled
///   OnDestroy     once, when it (or its node) is destroyed at the end of a frame
///   OnApplicationPause(bool) / OnApplicationQuit   from the front end
/// Pending routines end when the node is deactivated or destroyed (not when only the
/// component is disabled).
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/routine/routine.h"
#include "platform/scene/reflect.h"

namespace crease {

class SceneNode;
class World;
class TweenService;

class Component : public Object {
 public:
  ~Component() override;

  SceneNode* Node() const { return _node; }
  World& GetWorld() const;
  /// The type name used in scene files and by the component registry.
  virtual const char* TypeName() const = 0;
  /// A small number for the component's class, the same for every component of that class in
  /// the run (the component look-ups index their tables with it).
  int TypeSlot() const {
    if (_typeSlot < 0) _typeSlot = TypeSlotOfThis();
    return _typeSlot;
  }

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and on a node that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsDestroying() const { return _destroying; }

  /// Reads or writes the public fields (scene files, the driver, tools).
  virtual void Reflect(Reflector&) {}

  // --- routines -------------------------------------------------------------------------
  /// Starts a routine owned by this component; it runs at once until its first wait.
  /// Routines must not capture references to locals: write them as member functions that
  /// take their arguments by value.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  /// Shorthand for the world's tween service.
  TweenService& Tweens() const;

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  /// Every frame while active and enabled. A component that keeps the default gets no
  /// per-frame calls (the default tells the world so on its first call): an override must
  /// not call it.
  virtual void OnFrame();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class World;
  friend class SceneNode;
  int TypeSlotOfThis() const;
  mutable int _typeSlot = -1;
  SceneNode* _node = nullptr;
  bool _enabled = true;
  bool _created = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
  bool _destroying = false;
  bool _destroyedCalled = false;
  bool _noFrameCalls = false;
};

/// Declares the type name of a component class: `CREASE_COMPONENT(FoldPlateController)`.
#define CREASE_COMPONENT(Type)                                     \
 public:                                                           \
  static constexpr const char* kTypeName = #Type;                  \
  const char* TypeName() const override { return kTypeName; }      \
                                                                   \
 private:

}  // namespace crease
