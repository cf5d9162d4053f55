#pragma once
/// Animator: named states, each a keyframed clip of node properties, switched by code
/// (`Play`) or by transitions on boolean parameters.
///
/// Written in scene files on the node that owns the animation:
///   {"type": "Animator", "DefaultState": "Normal",
///    "Parameters": [{"Name": "Loading", "Value": false}],
///    "States": [{"Name": "Win", "Loop": false, "Speed": 1,
///                "Tracks": [{"Path": "Rig", "Property": "LocalScale",
///                            "Keys": [{"Time": 0, "Value": [0, 0, 0]},
///                                     {"Time": 0.5, "Value": [1, 1, 1]}]}]}],
///    "Transitions": [{"From": "Loading", "To": "LoadDone",
///                     "Conditions": [{"Parameter": "Loading", "Value": false}]}]}
/// Track paths are relative to the animator's node ("" is the node itself). Properties and
/// their value counts: LocalPosition, LocalScale, LocalEuler (3, degrees, interpolated per
/// angle so 0 -> 360 turns fully), AnchoredPosition, SizeDelta (2), Color (4: r, g, b, a of
/// the node's graphic), Alpha (1, the graphic's alpha), GroupAlpha (1, the node's
/// CanvasGroup), FillAmount (1, the node's Image), Active (1: on at 0.5 and above). A suffix
/// picks one component: "LocalPosition.y" takes 1 value. Interpolation per track: "Linear"
/// (default), "Step" (holds each key until the next) or "Smooth" (ease in and out). Keys are
/// sorted by time; before the first key the first value holds, after the last the last.
///
/// Timing. A state plays from time 0 when entered; its length is `Length` or, when 0, its
/// last key's time. Each frame (per-frame phase) an enabled animator advances by
/// dt * Speed — except in the frame the state was entered, so a state entered in frame N
/// has played k * dt after k more frames — wraps when Loop is set and otherwise holds the
/// end pose, then takes the first transition (in file order) whose From matches the state
/// ("" or "*": any state other than its target), whose conditions all hold and, when
/// ExitTime >= 0, whose state has played at least ExitTime lengths; then applies the pose.
/// OnStateEnter(name) is raised on every state entry.
///
/// A disabled animator neither advances nor writes; `Play` on it picks the state, which
/// starts when the animator is enabled. Enabling an animator with no state enters
/// DefaultState (if any). Faults in the clips (unknown property, wrong value count, no node
/// at a path) are reported once when the animator is created and that track is skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/signal/signal.h"

namespace crease {

struct AnimationKey {
  float Time = 0;
  std::vector<float> Value;
  void Reflect(Reflector& r);
};

struct AnimationTrack {
  std::string Path;
  std::string Property;
  std::string Interpolation = "Linear";
  std::vector<AnimationKey> Keys;
  void Reflect(Reflector& r);
};

struct AnimatorState {
  std::string Name;
  bool Loop = false;
  float Speed = 1;
  /// Seconds; 0: the last key's time.
  float Length = 0;
  std::vector<AnimationTrack> Tracks;
  void Reflect(Reflector& r);
};

struct AnimatorCondition {
  std::string Parameter;
  bool Value = true;
  void Reflect(Reflector& r);
};

struct AnimatorTransition {
  std::string From;
  std::string To;
  std::vector<AnimatorCondition> Conditions;
  /// Lengths of the From state that must have played (-1: none).
  float ExitTime = -1;
  void Reflect(Reflector& r);
};

struct AnimatorParameter {
  std::string Name;
  bool Value = false;
  void Reflect(Reflector& r);
};

class Animator : public Component {
  CREASE_COMPONENT(Animator)
 public:
  std::string DefaultState;
  std::vector<AnimatorParameter> Parameters;
  std::vector<AnimatorState> States;
  std::vector<AnimatorTransition> Transitions;
  Signal<std::string> OnStateEnter;

  void Reflect(Reflector& r) override;

  /// Enters a state from its start (also the current one). False, with a warning line,
  /// when the animator has no such state.
  bool Play(std::string_view state);
  /// False, with a warning line, for an unknown parameter.
  bool SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;

  /// The current state's name ("" before any).
  const std::string& CurrentState() const { return _state; }
  /// Seconds the current state has played (within the loop for looping states).
  float StateTime() const { return _time; }
  /// Lengths played since the state was entered (grows past 1 in a looping state).
  float NormalizedTime() const;
  /// Writes the current pose now.
  void Evaluate();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;

 private:
  struct Binding;
  const AnimatorState* FindState(std::string_view name) const;
  float LengthOf(const AnimatorState& s) const;
  void Enter(const AnimatorState& s);
  void Prepare();

  std::string _state;
  float _time = 0;
  float _played = 0;  // unwrapped seconds since entering
  uint64_t _enteredFrame = 0;
  bool _prepared = false;
  size_t _preparedTracks = 0;
  std::vector<std::vector<int>> _trackOk;  // per state, per track: its parsed property, 0 skipped
};

}  // namespace crease
