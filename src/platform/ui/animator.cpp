/*
 * Plays keyframed clips on a node and the nodes below it. Prepare sorts the keys, checks each
 * track and packs its parsed property into _trackOk, whose entries run parallel to States and
 * their Tracks. OnFrame moves the clock on, takes at most one transition, then has Evaluate sample
 * the usable tracks at _time and write the values to their targets. Sampling relies on sorted keys
 * and on those entries, so Play, OnEnable and Evaluate call Prepare first.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace crease {

void AnimationKey::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Time, Value);
}
void AnimationTrack::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Path, Property, Interpolation, Keys);
}
void AnimatorState::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Name, Loop, Speed, Length, Tracks);
}
void AnimatorCondition::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Parameter, Value);
}
void AnimatorTransition::Reflect(Reflector& r) {
  CREASE_FIELDS(r, From, To, Conditions, ExitTime);
}
void AnimatorParameter::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Name, Value);
}

void Animator::Reflect(Reflector& r) {
  CREASE_FIELDS(r, DefaultState, Parameters, States, Transitions);
  // Newly read data can have the same number of states and tracks as before, which Prepare's own
  // comparison would not notice.
  if (r.IsReading()) _prepared = false;
}

namespace {
enum class Prop { LocalPosition, LocalScale, LocalEuler, AnchoredPosition, SizeDelta, Color, Alpha, GroupAlpha, FillAmount, Active };

struct PropInfo {
  const char* name;
  Prop prop;
  int count;
};
constexpr PropInfo kProps[] = {
    {"LocalPosition", Prop::LocalPosition, 3}, {"LocalScale", Prop::LocalScale, 3},
    {"LocalEuler", Prop::LocalEuler, 3},       {"AnchoredPosition", Prop::AnchoredPosition, 2},
    {"SizeDelta", Prop::SizeDelta, 2},         {"Color", Prop::Color, 4},
    {"Alpha", Prop::Alpha, 1},                 {"GroupAlpha", Prop::GroupAlpha, 1},
    {"FillAmount", Prop::FillAmount, 1},       {"Active", Prop::Active, 1},
};

// "LocalPosition.y" -> LocalPosition, component 1, one value.
bool ParseProperty(const std::string& text, Prop& prop, int& component, int& count) {
  std::string base = text;
  // -1 stands for the whole property; a suffix replaces it with an index from 0 to 3.
  component = -1;
  if (auto dot = text.rfind('.'); dot != std::string::npos) {
    base = text.substr(0, dot);
    std::string c = text.substr(dot + 1);
    static const char* kComps[] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i)
      if (c == kComps[i]) component = i;
    // Colour letters share the indexes of x, y, z and w, so "Color.a" gives component 3.
    if (component < 0) {
      static const char* kColor[] = {"r", "g", "b", "a"};
      for (int i = 0; i < 4; ++i)
        if (c == kColor[i]) component = i;
    }
    if (component < 0) return false;
  }
  for (auto& p : kProps)
    if (base == p.name) {
      prop = p.prop;
      if (component >= 0) {
        // A component beyond the property's size is refused ("SizeDelta.z" is 2 of 2), and so is
        // any suffix on a one-value property such as "Alpha.x".
        if (component >= p.count || p.count == 1) return false;
        count = 1;
      } else {
        count = p.count;
      }
      return true;
    }
  return false;
}

// A usable track's property as Prepare parsed it, packed into its entry of _trackOk (which
// reads 0 for a skipped track), so that a frame does not parse the property text again.
int PackTrack(Prop prop, int component, int count) {
  // Bit 0 keeps a usable track non-zero even for the first Prop, and component is stored plus one
  // so that -1 fits its byte. "LocalPosition.y" has prop 0, component 1 and count 1, which packs
  // to 0x01020001.
  return 1 | static_cast<int>(prop) << 8 | (component + 1) << 16 | count << 24;
}
void UnpackTrack(int packed, Prop& prop, int& component, int& count) {
  prop = static_cast<Prop>((packed >> 8) & 0xff);
  component = ((packed >> 16) & 0xff) - 1;
  count = (packed >> 24) & 0xff;
}

// The result is null when Find has no match, so callers test it before use.
SceneNode* TrackNode(SceneNode* root, const std::string& path) {
  if (path.empty() || path == ".") return root;
  return root->Find(path);
}

// Value of a track at time t into out[0..count).
void Sample(const AnimationTrack& track, float t, int count, float* out) {
  const auto& keys = track.Keys;
  // With no keys, out keeps what the caller put there.
  if (keys.empty()) return;
  // A component missing from a key reads as 0 rather than past the end of its values.
  auto value = [&](const AnimationKey& k, int i) { return i < static_cast<int>(k.Value.size()) ? k.Value[i] : 0.0f; };
  if (t <= keys.front().Time || keys.size() == 1) {
    for (int i = 0; i < count; ++i) out[i] = value(keys.front(), i);
    return;
  }
  if (t >= keys.back().Time) {
    for (int i = 0; i < count; ++i) out[i] = value(keys.back(), i);
    return;
  }
  // Here t lies strictly between the first and last key times, so the search stops inside the list
  // with a.Time < t <= b.Time. Two keys at the same time in mid-clip make a jump: exactly at that
  // time the earlier one is reached, just after it the later one is the start of the next span.
  size_t k = 1;
  while (k < keys.size() && keys[k].Time < t) ++k;
  const AnimationKey& a = keys[k - 1];
  const AnimationKey& b = keys[k];
  float span = b.Time - a.Time;
  float f = span > 0 ? (t - a.Time) / span : 1;
  if (t >= b.Time) f = 1;
  // Step stays on a until b's time is reached. Smooth bends the fraction and leaves both ends
  // fixed: 0.25 becomes 0.0625 * 2.5 = 0.156.
  if (track.Interpolation == "Step") f = t >= b.Time ? 1 : 0;
  else if (track.Interpolation == "Smooth") f = f * f * (3 - 2 * f);
  for (int i = 0; i < count; ++i) out[i] = Lerp(value(a, i), value(b, i), f);
}

void Apply(SceneNode* node, Prop prop, int component, int count, const float* v) {
  // The current vector is read first so that a single-component track leaves the other two axes as
  // they are.
  auto merge3 = [&](Vec3 cur) {
    if (component >= 0) cur[component] = v[0];
    else cur = {v[0], v[1], v[2]};
    return cur;
  };
  switch (prop) {
    case Prop::LocalPosition: node->SetLocalPosition(merge3(node->LocalPosition())); break;
    case Prop::LocalScale: node->SetLocalScale(merge3(node->LocalScale())); break;
    case Prop::LocalEuler: {
      // Unwrapped angles are set as given so a clip can turn a full circle.
      Vec3 cur = node->LocalEuler();
      node->SetLocalEuler(merge3(cur));
      break;
    }
    case Prop::AnchoredPosition:
    case Prop::SizeDelta: {
      auto* rt = RectTransform::Of(node);
      // A target without the component that holds the property is left alone; the graphic, group
      // and image cases do the same.
      if (!rt) return;
      Vec2 cur = prop == Prop::SizeDelta ? rt->SizeDelta : rt->AnchoredPosition();
      if (component >= 0) cur[component] = v[0];
      else cur = {v[0], v[1]};
      if (prop == Prop::SizeDelta) rt->SizeDelta = cur;
      else rt->SetAnchoredPosition(cur);
      break;
    }
    case Prop::Color: {
      auto* g = node->GetComponent<Graphic>();
      if (!g) return;
      Vec4 c = g->Color.ToVec4();
      if (component >= 0) c[component] = v[0];
      else c = {v[0], v[1], v[2], v[3]};
      g->Color = crease::Color::FromVec4(c);
      break;
    }
    case Prop::Alpha:
      if (auto* g = node->GetComponent<Graphic>()) g->Color.a = v[0];
      break;
    case Prop::GroupAlpha:
      if (auto* g = node->GetComponent<CanvasGroup>()) g->Alpha = v[0];
      break;
    case Prop::FillAmount:
      if (auto* img = node->GetComponent<Image>()) img->SetFillAmount(v[0]);
      break;
    case Prop::Active: {
      // The switch flips at 0.5, so a Linear track from 0 to 1 turns the node on halfway.
      // SetActive is called only on a change, not on every frame.
      bool on = v[0] >= 0.5f;
      if (node->ActiveSelf() != on) node->SetActive(on);
      break;
    }
  }
  (void)count;
}
}  // namespace

void Animator::Prepare() {
  // States may also be filled in code after creation: check again when their shape changed.
  size_t tracks = 0;
  for (auto& st : States) tracks += st.Tracks.size();
  // Only the state count and the total track count are compared. An edit that keeps both, such as
  // a new Path or Property, leaves the parsed entries as they were.
  if (_prepared && _trackOk.size() == States.size() && tracks == _preparedTracks) return;
  _preparedTracks = tracks;
  _prepared = true;
  _trackOk.assign(States.size(), {});
  const std::string where = Node() ? Node()->Path() : std::string("?");
  for (size_t s = 0; s < States.size(); ++s) {
    auto& state = States[s];
    // Sample and LengthOf both take the last key as the latest. The stable sort keeps keys of
    // equal time in their authored order, which decides the direction of a jump.
    for (auto& track : state.Tracks)
      std::stable_sort(track.Keys.begin(), track.Keys.end(),
                       [](const AnimationKey& a, const AnimationKey& b) { return a.Time < b.Time; });
    for (auto& track : state.Tracks) {
      Prop prop;
      int comp = -1, count = 0;
      bool ok = true;
      std::string why;
      if (!ParseProperty(track.Property, prop, comp, count)) {
        ok = false;
        why = "unknown property '" + track.Property + "'";
      } else if (track.Keys.empty()) {
        ok = false;
        why = "no keys";
      } else {
        // The count comes from the parsed property, so "Color" needs 4 values in each key and
        // "Color.a" needs 1.
        for (auto& k : track.Keys)
          if (static_cast<int>(k.Value.size()) != count) {
            ok = false;
            why = "property '" + track.Property + "' takes " + std::to_string(count) + " value(s) per key";
            break;
          }
      }
      if (ok && track.Interpolation != "Linear" && track.Interpolation != "Step" && track.Interpolation != "Smooth") {
        ok = false;
        why = "unknown interpolation '" + track.Interpolation + "'";
      }
      // A node missing now marks the track as skipped until the next full pass, even if the node
      // appears later.
      if (ok && Node() && !TrackNode(Node(), track.Path)) {
        ok = false;
        why = "no node at path '" + track.Path + "'";
      }
      if (!ok) Log::Error("Animator on '" + where + "' state '" + state.Name + "': " + why + "; track skipped");
      // Skipped tracks get an entry too, so that index t means the same track in _trackOk and in
      // Tracks.
      _trackOk[s].push_back(ok ? PackTrack(prop, comp, count) : 0);
    }
  }
}

void Animator::OnCreate() { Prepare(); }

// The first state with the name wins. The pointer leads into States, so it is valid only until
// that vector is changed.
const AnimatorState* Animator::FindState(std::string_view name) const {
  for (auto& s : States)
    if (s.Name == name) return &s;
  return nullptr;
}


// Needs sorted keys, since it reads only the last key of each track. With Length 0 and tracks
// ending at 0.5 and 1.2 the result is 1.2.
float Animator::LengthOf(const AnimatorState& s) const {
  if (s.Length > 0) return s.Length;
  float len = 0;
  for (auto& t : s.Tracks)
    if (!t.Keys.empty()) len = std::max(len, t.Keys.back().Time);
  return len;
}

// Uses the unwrapped clock: 3 seconds into a looping state of length 2 gives 1.5. A state without
// length counts as fully played, so an ExitTime of 1 does not hold it back.
float Animator::NormalizedTime() const {
  const AnimatorState* s = FindState(_state);
  if (!s) return 0;
  float len = LengthOf(*s);
  return len > 0 ? _played / len : 1;
}

// The signal goes out last, so handlers see the new state at time 0. A handler may call Play
// itself; Evaluate looks the state up again by name and so poses whichever was entered last.
void Animator::Enter(const AnimatorState& s) {
  _state = s.Name;
  _time = 0;
  _played = 0;
  _enteredFrame = Node() ? GetWorld().FrameCount() : 0;
  OnStateEnter.Invoke(_state);
}

bool Animator::Play(std::string_view state) {
  Prepare();
  const AnimatorState* s = FindState(state);
  // An unknown name leaves the current state and its clock running.
  if (!s) {
    Log::Warning("Animator on '" + (Node() ? Node()->Path() : std::string("?")) + "': no state '" + std::string(state) + "'");
    return false;
  }
  Enter(*s);
  if (IsActiveAndEnabled()) Evaluate();
  return true;
}

// Only stores the value; transitions are tested in the next OnFrame.
bool Animator::SetBool(std::string_view parameter, bool value) {
  for (auto& p : Parameters)
    if (p.Name == parameter) {
      p.Value = value;
      return true;
    }
  Log::Warning("Animator on '" + (Node() ? Node()->Path() : std::string("?")) + "': no parameter '" + std::string(parameter) + "'");
  return false;
}

// An undeclared parameter reads as false without a warning, so a condition that expects false on
// it holds.
bool Animator::GetBool(std::string_view parameter) const {
  for (auto& p : Parameters)
    if (p.Name == parameter) return p.Value;
  return false;
}

void Animator::Evaluate() {
  Prepare();
  const AnimatorState* s = FindState(_state);
  if (!s || !Node()) return;
  // FindState returns a pointer into States, so the difference is the state's index in _trackOk.
  size_t si = static_cast<size_t>(s - States.data());
  // Tracks are written in list order; when two set the same property, the later one wins.
  for (size_t t = 0; t < s->Tracks.size(); ++t) {
    if (si >= _trackOk.size() || t >= _trackOk[si].size() || !_trackOk[si][t]) continue;
    const AnimationTrack& track = s->Tracks[t];
    Prop prop;
    int comp = -1, count = 0;
    UnpackTrack(_trackOk[si][t], prop, comp, count);
    // The path is looked up on every evaluation, so a node removed since Prepare is passed over
    // here.
    SceneNode* target = TrackNode(Node(), track.Path);
    if (!target) continue;
    float v[4] = {0, 0, 0, 0};
    Sample(track, _time, count, v);
    Apply(target, prop, comp, count, v);
  }
}

void Animator::OnEnable() {
  Prepare();
  // A state that is already set survives disabling and resumes at its old time; DefaultState
  // serves only an animator that has none.
  if (_state.empty() && !DefaultState.empty()) {
    if (const AnimatorState* s = FindState(DefaultState)) Enter(*s);
  }
  Evaluate();
}

void Animator::OnFrame() {
  const AnimatorState* s = FindState(_state);
  if (!s) return;
  if (GetWorld().FrameCount() != _enteredFrame) {
    float dt = GetWorld().DeltaTime() * s->Speed;
    float len = LengthOf(*s);
    // _played keeps growing for ExitTime while _time stays within the clip. With length 2, going
    // from 1.9 by 0.3 leaves _played at 2.2 and _time at 0.2 when looping, or at 2 otherwise.
    _played += dt;
    _time += dt;
    if (len > 0) {
      if (s->Loop) _time = std::fmod(_time, len);
      else _time = std::min(_time, len);
    } else {
      _time = 0;
    }
  }
  for (auto& tr : Transitions) {
    // A wildcard skips its own target, otherwise it would restart that state each frame. A
    // transition that names its From may lead back to the same state and restart it.
    bool fromMatches = tr.From.empty() || tr.From == "*" ? tr.To != _state : tr.From == _state;
    if (!fromMatches) continue;
    // An empty condition list counts as met.
    bool ok = std::all_of(tr.Conditions.begin(), tr.Conditions.end(),
                          [&](const AnimatorCondition& c) { return GetBool(c.Parameter) == c.Value; });
    // The small margin absorbs rounding in the summed frame times, so 0.999995 passes an ExitTime
    // of 1.
    if (ok && tr.ExitTime >= 0 && NormalizedTime() + 1e-5f < tr.ExitTime) ok = false;
    if (!ok) continue;
    // An unknown target does not end the search; later transitions still get their turn. After an
    // entry the loop stops, so a chain of states advances one step per frame.
    if (const AnimatorState* next = FindState(tr.To)) {
      Enter(*next);
      break;
    }
  }
  // Runs after the transitions so that a newly entered state shows its first pose in this same
  // frame.
  Evaluate();
}

}  // namespace crease
