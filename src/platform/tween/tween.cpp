#include "platform/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <variant>

#include "platform/scene/scene_node.h"

namespace crease {
namespace {

// A tween counts as having reached a time once it is within this of it, so that dt
// accumulated in whole multiples lands on the end instead of a hair before it.
constexpr double kEps = 1e-5;
constexpr float kPi = std::numbers::pi_v<float>;

enum class Kind : uint8_t {
  FloatAccess, Vec3Access, ColorAccess, QuatAccess, FloatValue, Delay,
  // Node kinds, kept together: they hold a node reference.
  Move, LocalMove, Scale, LocalRotate, LocalRotateBy, ShakePosition, ShakeScale, PunchPosition, PunchScale, Path,
  Sequence,
};

bool UsesNode(Kind k) { return k >= Kind::Move && k <= Kind::Path; }

Ease DefaultEase(Kind k) {
  switch (k) {
    case Kind::ShakePosition:
    case Kind::ShakeScale:
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::Sequence:
    case Kind::Delay: return Ease::Linear;
    default: return Ease::OutQuad;
  }
}

Vec4 ToV(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat ToQ(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }

// Exact at both ends: the last frame delivers the end value itself.
template <class T>
T Mix(T a, T b, float e) {
  if (e == 1) return b;
  if (e == 0) return a;
  return a + (b - a) * e;
}

Quat SlerpExact(Quat a, Quat b, float e) {
  if (e == 1) return b;
  if (e == 0) return a;
  return glm::slerp(a, b, e);
}

// q^n by squaring: incremental rotation loops stay cheap after hours of looping.
Quat PowInt(Quat q, int n) {
  Quat r(1, 0, 0, 0);
  while (n > 0) {
    if (n & 1) r = r * q;
    q = glm::normalize(q * q);
    n >>= 1;
  }
  return glm::normalize(r);
}

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A number in [-1, 1) derived from a shake's seed and an index.
float HashSigned(uint32_t seed, uint32_t i) {
  return static_cast<float>(Hash(seed ^ Hash(i + 0x9e3779b9U)) >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

template <class T>
struct Accessor {
  std::function<T()> get;
  std::function<void(T)> set;
};
using Access = std::variant<std::monostate, Accessor<float>, Accessor<Vec3>, Accessor<Color>, Accessor<Quat>>;

struct SeqItem {
  float at = 0;
  uint32_t slot = 0;        // the tween, when not a callback
  uint32_t generation = 0;  // of that tween when it was added
  bool isCallback = false;
  bool fired = false;  // callback: the playhead is past it
  bool done = false;   // tween: reached its end in this loop
  std::function<void()> callback;
};

// Data only paths and sequences need; kept with the slot so that a reused slot reuses
// the vectors' capacity.
struct Extra {
  std::vector<Vec3> points;    // path: the given points (the start is point 0, kept apart)
  std::vector<float> lengths;  // path: length travelled at each sample
  std::vector<SeqItem> items;  // sequence: timeline, sorted by time once it plays
  float seqEnd = 0;            // sequence: end of the timeline so far
  float lastStart = 0;         // sequence: start of the tween added last (for Join)
  float playhead = 0;          // sequence: where the timeline was last driven to
  int loop = -1;               // sequence: loop of the playhead (-1: never driven)
  bool locked = false;         // sequence: has played; no more additions

  void Clear() {
    points.clear();
    lengths.clear();
    items.clear();
    seqEnd = lastStart = playhead = 0;
    loop = -1;
    locked = false;
  }
};

struct Tween {
  uint32_t generation = 1;
  bool alive = false;
  bool started = false;  // start value read
  bool from = false;
  bool snapping = false;
  bool fadeOut = false;
  Kind kind = Kind::Delay;
  Ease ease = Ease::Unset;
  LoopType loopType = LoopType::Restart;
  int32_t loops = 1;         // -1 endless
  uint32_t parent = 0;       // slot + 1 of the sequence that drives it, 0 if none
  uint64_t bornFrame = 0;    // first advanced in a later frame
  double position = 0;       // seconds since the first advance, delay included
  float delay = 0;
  float duration = 0;
  float elapsed = 0;         // of the current loop
  ObjectId target;
  Ref<SceneNode> node;
  Vec4 a{0};                 // start value (quaternions as x, y, z, w)
  Vec4 b{0};                 // end value; shake strength; punch vector
  Vec4 c{0};                 // LocalRotateBy: Euler amount
  float param = 0;           // shake: randomness degrees; punch: elasticity
  int32_t count = 0;         // shake and punch: vibrato; path: resolution
  uint32_t seed = 0;         // shake
  Access access;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::unique_ptr<Extra> extra;
};

float ChildSpan(const Tween& tw) { return tw.delay + tw.duration * static_cast<float>(std::max(1, tw.loops)); }

Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vec3 CatmullRomSlope(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                 3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u);
}

}  // namespace

struct TweenService::Impl {
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunk = 1u << kChunkBits;

  // Chunks keep every tween at a fixed address, so a callback that starts tweens (and
  // grows the pool) never moves the tween being advanced.
  std::vector<std::unique_ptr<Tween[]>> chunks;
  uint32_t slotCount = 0;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> active;       // top-level tweens in start order (dead ones until compaction)
  std::vector<uint32_t> pendingFree;  // dead, released at the end of the next update
  std::vector<uint64_t> scratch;
  int aliveCount = 0;
  bool dirty = false;
  bool inUpdate = false;
  uint64_t serial = 0;
  std::function<uint64_t()> frameSource;
  std::function<float()> random;
  std::mt19937 ownRandom{0x7ea5u};

  Tween& At(uint32_t s) { return chunks[s >> kChunkBits][s & (kChunk - 1)]; }
  const Tween& At(uint32_t s) const { return chunks[s >> kChunkBits][s & (kChunk - 1)]; }

  static uint64_t MakeId(uint32_t s, uint32_t gen) { return (static_cast<uint64_t>(gen) << 32) | (s + 1); }
  uint64_t IdOf(uint32_t s) const { return MakeId(s, At(s).generation); }
  static uint32_t SlotOf(uint64_t id) { return static_cast<uint32_t>(id & 0xffffffffu) - 1; }

  Tween* Find(uint64_t id) {
    if (id == 0) return nullptr;
    uint32_t s = SlotOf(id);
    if (s >= slotCount) return nullptr;
    Tween& tw = At(s);
    return tw.alive && tw.generation == static_cast<uint32_t>(id >> 32) ? &tw : nullptr;
  }
  const Tween* Find(uint64_t id) const { return const_cast<Impl*>(this)->Find(id); }
  bool Alive(uint32_t s, uint32_t gen) const {
    const Tween& tw = At(s);
    return tw.alive && tw.generation == gen;
  }

  uint64_t CurrentFrame() const {
    if (frameSource) return frameSource();
    return inUpdate ? serial : serial + 1;
  }

  float Draw() {
    if (random) return std::clamp(random(), 0.0f, 1.0f);
    return static_cast<float>(ownRandom() >> 8) * (1.0f / 16777216.0f);
  }

  uint32_t Create(Kind kind, float duration) {
    uint32_t s;
    if (!freeSlots.empty()) {
      s = freeSlots.back();
      freeSlots.pop_back();
    } else {
      if (slotCount == chunks.size() * kChunk) chunks.push_back(std::make_unique<Tween[]>(kChunk));
      s = slotCount++;
    }
    Tween& tw = At(s);
    tw.alive = true;
    tw.kind = kind;
    tw.duration = duration > 0 ? duration : 0;
    tw.bornFrame = CurrentFrame();
    active.push_back(s);
    ++aliveCount;
    return s;
  }

  template <class T>
  uint32_t CreateAccess(Kind kind, std::function<T()> getter, std::function<void(T)> setter, Vec4 end, float duration) {
    assert(getter && setter && "a tween needs a getter and a setter");
    uint32_t s = Create(kind, duration);
    Tween& tw = At(s);
    tw.access.template emplace<Accessor<T>>(Accessor<T>{std::move(getter), std::move(setter)});
    tw.b = end;
    return s;
  }

  // Back to the pool's blank state; the generation moved on when the tween died.
  void Release(Tween& tw) {
    uint32_t gen = tw.generation;
    std::unique_ptr<Extra> extra = std::move(tw.extra);
    tw = Tween();
    tw.generation = gen;
    if (extra) extra->Clear();
    tw.extra = std::move(extra);
  }

  Extra& EnsureExtra(Tween& tw) {
    if (!tw.extra) tw.extra = std::make_unique<Extra>();
    return *tw.extra;
  }

  bool TargetAlive(const Tween& tw) const {
    if (!tw.target.IsNull() && !Object::Resolve(tw.target)) return false;
    return !UsesNode(tw.kind) || tw.node.Get() != nullptr;
  }

  void MarkDead(uint32_t s) {
    Tween& tw = At(s);
    tw.alive = false;
    if (++tw.generation == 0) tw.generation = 1;
    --aliveCount;
    pendingFree.push_back(s);
    dirty = true;
  }

  void KillChildren(uint32_t s) {
    Tween& tw = At(s);
    if (tw.kind != Kind::Sequence || !tw.extra) return;
    for (size_t i = 0; i < tw.extra->items.size(); ++i) {
      const SeqItem& it = tw.extra->items[i];
      if (!it.isCallback && Alive(it.slot, it.generation)) KillSilently(it.slot);
    }
  }

  void KillSilently(uint32_t s) {
    if (!At(s).alive) return;
    MarkDead(s);
    KillChildren(s);
  }

  // Ends a tween whose time ran out: inactive first, then its completion.
  void Finish(uint32_t s) {
    Tween& tw = At(s);
    MarkDead(s);
    KillChildren(s);
    // Called in place: the slot is not released before the end of the update, so the
    // callback may kill or start anything, this tween included.
    if (tw.onComplete) tw.onComplete();
  }

  int CurrentLoop(const Tween& tw) const {
    if (tw.duration <= 0) return 0;
    double p = std::max(0.0, tw.position - tw.delay);
    return static_cast<int>(std::min(std::floor(p / tw.duration), 1e9));
  }

  void FinishNow(uint32_t s) {
    Tween& tw = At(s);
    const uint32_t gen = tw.generation;
    if (!TargetAlive(tw)) {
      KillSilently(s);
      return;
    }
    if (!tw.started) {
      tw.started = true;
      Begin(s);
      if (!Alive(s, gen)) return;
    }
    int loop = tw.loops > 0 ? tw.loops - 1 : CurrentLoop(tw);
    tw.elapsed = tw.duration;
    ApplyAt(s, loop, 1);
    if (!Alive(s, gen)) return;
    if (tw.onUpdate) tw.onUpdate();
    if (!Alive(s, gen)) return;
    Finish(s);
  }

  void Kill(uint32_t s, bool complete) {
    if (!At(s).alive) return;
    if (complete) FinishNow(s);
    else KillSilently(s);
  }

  // --- values -----------------------------------------------------------------------------

  // Reads the start value; may call the getter, which may kill the tween.
  void Begin(uint32_t s) {
    Tween& tw = At(s);
    SceneNode* n = tw.node.Get();
    auto fromSwap = [&tw] {
      if (tw.from) std::swap(tw.a, tw.b);
    };
    switch (tw.kind) {
      case Kind::FloatAccess: {
        auto& acc = std::get<Accessor<float>>(tw.access);
        tw.a.x = acc.get ? acc.get() : 0.0f;
        fromSwap();
        break;
      }
      case Kind::Vec3Access: {
        auto& acc = std::get<Accessor<Vec3>>(tw.access);
        tw.a = Vec4(acc.get ? acc.get() : Vec3(0), 0);
        fromSwap();
        break;
      }
      case Kind::ColorAccess: {
        auto& acc = std::get<Accessor<Color>>(tw.access);
        tw.a = acc.get ? acc.get().ToVec4() : Vec4(1);
        fromSwap();
        break;
      }
      case Kind::QuatAccess: {
        auto& acc = std::get<Accessor<Quat>>(tw.access);
        tw.a = ToV(acc.get ? acc.get() : Quat(1, 0, 0, 0));
        fromSwap();
        break;
      }
      case Kind::FloatValue: fromSwap(); break;
      case Kind::Delay:
      case Kind::Sequence: break;
      case Kind::Move: tw.a = Vec4(n->Position(), 0); fromSwap(); break;
      case Kind::LocalMove: tw.a = Vec4(n->LocalPosition(), 0); fromSwap(); break;
      case Kind::Scale: tw.a = Vec4(n->LocalScale(), 0); fromSwap(); break;
      case Kind::LocalRotate: tw.a = ToV(n->LocalRotation()); fromSwap(); break;
      case Kind::LocalRotateBy: tw.a = ToV(n->LocalRotation()); break;
      case Kind::ShakePosition:
        tw.a = Vec4(n->LocalPosition(), 0);
        tw.seed = Hash(static_cast<uint32_t>(Draw() * 16777216.0f));
        break;
      case Kind::ShakeScale:
        tw.a = Vec4(n->LocalScale(), 0);
        tw.seed = Hash(static_cast<uint32_t>(Draw() * 16777216.0f));
        break;
      case Kind::PunchPosition: tw.a = Vec4(n->LocalPosition(), 0); break;
      case Kind::PunchScale: tw.a = Vec4(n->LocalScale(), 0); break;
      case Kind::Path:
        tw.a = Vec4(n->Position(), 0);
        BuildPath(tw);
        break;
    }
  }

  // Shake swing j of the swings 1..n; swing 0 and n + 1 are the start itself.
  Vec3 Swing(const Tween& tw, int j, int n) const {
    if (j <= 0 || j > n) return Vec3(0);
    float amp = tw.fadeOut ? static_cast<float>(n - j + 1) / static_cast<float>(n) : 1.0f;
    Vec3 dir((j & 1) ? 1.0f : -1.0f);
    if (tw.param > 0) {
      // Turn the straight swing by up to `randomness` degrees about each axis.
      uint32_t base = static_cast<uint32_t>(j) * 3u;
      Vec3 angles(HashSigned(tw.seed, base), HashSigned(tw.seed, base + 1), HashSigned(tw.seed, base + 2));
      dir = glm::clamp(EulerToQuat(angles * tw.param) * dir, Vec3(-1), Vec3(1));
    }
    return Vec3(tw.b) * dir * amp;
  }

  Vec3 ShakeOffset(const Tween& tw, float t) const {
    if (!(t > 0) || t >= 1) return Vec3(0);
    const int n = std::max(1, tw.count);
    const int segments = n + 1;
    float x = t * static_cast<float>(segments);
    int k = std::min(static_cast<int>(x), segments - 1);
    float f = x - static_cast<float>(k);
    float w = (1 - std::cos(kPi * f)) / 2;  // eases in and out of every swing
    Vec3 p = Swing(tw, k, n), q = Swing(tw, k + 1, n);
    return p + (q - p) * w;
  }

  static Vec3 PunchOffset(const Tween& tw, float t) {
    if (!(t > 0) || t >= 1) return Vec3(0);
    const float halves = static_cast<float>(std::max(1, 2 * tw.count));
    float s = std::sin(kPi * halves * t);
    if (s < 0) s *= tw.param;
    // Full strength up to the first peak, then dying out linearly to the end.
    const float firstPeak = 1 / (2 * halves);
    float amp = std::min(1.0f, (1 - t) / (1 - firstPeak));
    return Vec3(tw.b) * (s * amp);
  }

  // Path point i: 0 is the start, then the given points; reflected beyond both ends.
  static Vec3 PathPoint(const Tween& tw, int i) {
    const int last = static_cast<int>(tw.extra->points.size());
    if (i < 0) return 2.0f * PathPoint(tw, 0) - PathPoint(tw, std::min(1, last));
    if (i > last) return 2.0f * PathPoint(tw, last) - PathPoint(tw, std::max(0, last - 1));
    return i == 0 ? Vec3(tw.a) : tw.extra->points[static_cast<size_t>(i - 1)];
  }

  static Vec3 PathAt(const Tween& tw, int segment, float u) {
    return CatmullRom(PathPoint(tw, segment - 1), PathPoint(tw, segment), PathPoint(tw, segment + 1),
                      PathPoint(tw, segment + 2), u);
  }

  static void BuildPath(Tween& tw) {
    Extra& ex = *tw.extra;
    const int segments = static_cast<int>(ex.points.size());
    const int res = tw.count;
    ex.lengths.assign(static_cast<size_t>(segments * res + 1), 0.0f);
    Vec3 prev = Vec3(tw.a);
    float total = 0;
    for (int seg = 0; seg < segments; ++seg)
      for (int j = 1; j <= res; ++j) {
        Vec3 p = PathAt(tw, seg, static_cast<float>(j) / static_cast<float>(res));
        total += glm::length(p - prev);
        ex.lengths[static_cast<size_t>(seg * res + j)] = total;
        prev = p;
      }
  }

  static Vec3 PathPosition(const Tween& tw, float e) {
    const Extra& ex = *tw.extra;
    if (ex.points.empty()) return Vec3(tw.a);
    if (e >= 1) return ex.points.back();
    const float total = ex.lengths.back();
    if (!(e > 0) || !(total > 0)) return Vec3(tw.a);
    const float dist = e * total;
    const int samples = static_cast<int>(ex.lengths.size()) - 1;
    int i = static_cast<int>(std::upper_bound(ex.lengths.begin(), ex.lengths.end(), dist) - ex.lengths.begin()) - 1;
    i = std::clamp(i, 0, samples - 1);
    const float span = ex.lengths[static_cast<size_t>(i + 1)] - ex.lengths[static_cast<size_t>(i)];
    const float frac = span > 0 ? (dist - ex.lengths[static_cast<size_t>(i)]) / span : 0.0f;
    const int res = tw.count;
    const int segment = i / res;
    const float ua = static_cast<float>(i % res) / static_cast<float>(res);
    const float ub = static_cast<float>(i % res + 1) / static_cast<float>(res);
    // The parameter is not proportional to distance inside a sample either; two Newton
    // steps on the distance from the sample keep the speed even at coarse resolutions.
    const Vec3 p0 = PathPoint(tw, segment - 1), p1 = PathPoint(tw, segment), p2 = PathPoint(tw, segment + 1),
               p3 = PathPoint(tw, segment + 2);
    const Vec3 sample = CatmullRom(p0, p1, p2, p3, ua);
    const float want = dist - ex.lengths[static_cast<size_t>(i)];
    float u = ua + (ub - ua) * frac;
    for (int step = 0; step < 2 && frac > 0 && frac < 1; ++step) {
      const float speed = glm::length(CatmullRomSlope(p0, p1, p2, p3, u));
      if (!(speed > 1e-6f)) break;
      u = std::clamp(u + (want - glm::length(CatmullRom(p0, p1, p2, p3, u) - sample)) / speed, ua, ub);
    }
    return CatmullRom(p0, p1, p2, p3, u);
  }

  // Puts the value where loop `loop` is at time fraction u.
  void ApplyAt(uint32_t s, int loop, float u) {
    Tween& tw = At(s);
    const bool mirrored = tw.loopType == LoopType::Yoyo && (loop & 1);
    const float t = mirrored ? 1 - u : u;
    const float e = Evaluate(tw.ease == Ease::Unset ? DefaultEase(tw.kind) : tw.ease, t);
    const float k = tw.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    SceneNode* n = UsesNode(tw.kind) ? tw.node.Get() : nullptr;
    if (UsesNode(tw.kind) && !n) return;
    auto vec3 = [&] {
      Vec3 a(tw.a), b(tw.b);
      return Mix(a, b, e) + (b - a) * k;
    };
    switch (tw.kind) {
      case Kind::FloatAccess:
      case Kind::FloatValue: {
        auto& acc = std::get<Accessor<float>>(tw.access);
        if (acc.set) acc.set(Mix(tw.a.x, tw.b.x, e) + (tw.b.x - tw.a.x) * k);
        break;
      }
      case Kind::Vec3Access: {
        auto& acc = std::get<Accessor<Vec3>>(tw.access);
        if (acc.set) acc.set(vec3());
        break;
      }
      case Kind::ColorAccess: {
        auto& acc = std::get<Accessor<Color>>(tw.access);
        if (acc.set) acc.set(Color::FromVec4(Mix(tw.a, tw.b, e) + (tw.b - tw.a) * k));
        break;
      }
      case Kind::QuatAccess: {
        auto& acc = std::get<Accessor<Quat>>(tw.access);
        if (acc.set) acc.set(RotationAt(tw, e, static_cast<int>(k)));
        break;
      }
      case Kind::Delay: break;
      case Kind::Move: n->SetPosition(vec3()); break;
      case Kind::LocalMove: n->SetLocalPosition(vec3()); break;
      case Kind::Scale: n->SetLocalScale(vec3()); break;
      case Kind::LocalRotate: n->SetLocalRotation(RotationAt(tw, e, static_cast<int>(k))); break;
      case Kind::LocalRotateBy: {
        // Composed afresh from the start every frame: exact at the end, clean when killed.
        const Vec3 amount(tw.c);
        Quat base = ToQ(tw.a);
        if (k > 0) base = base * PowInt(EulerToQuat(amount), static_cast<int>(k));
        const float f = tw.from ? 1 - e : e;
        n->SetLocalRotation(f == 0 ? base : base * EulerToQuat(f * amount));
        break;
      }
      case Kind::ShakePosition: {
        Vec3 p = Vec3(tw.a) + ShakeOffset(tw, e);
        if (tw.snapping && e > 0 && e < 1) p = glm::round(p);
        n->SetLocalPosition(e > 0 && e < 1 ? p : Vec3(tw.a));
        break;
      }
      case Kind::ShakeScale: n->SetLocalScale(Vec3(tw.a) + ShakeOffset(tw, e)); break;
      case Kind::PunchPosition: n->SetLocalPosition(Vec3(tw.a) + PunchOffset(tw, e)); break;
      case Kind::PunchScale: n->SetLocalScale(Vec3(tw.a) + PunchOffset(tw, e)); break;
      case Kind::Path: {
        Vec3 p = PathPosition(tw, e);
        if (k > 0 && !tw.extra->points.empty()) p += (tw.extra->points.back() - Vec3(tw.a)) * k;
        n->SetPosition(p);
        break;
      }
      case Kind::Sequence: DriveSequence(s, loop, std::clamp(e, 0.0f, 1.0f) * tw.duration); break;
    }
  }

  static Quat RotationAt(const Tween& tw, float e, int k) {
    const Quat a = ToQ(tw.a), b = ToQ(tw.b);
    if (k == 0) return SlerpExact(a, b, e);
    const Quat delta = glm::inverse(a) * b;
    return a * PowInt(delta, k) * SlerpExact(Quat(1, 0, 0, 0), delta, e);
  }

  // Plays the tween at time t (seconds since its own start, delay included). Returns true
  // when that is the end of its last loop. Callbacks may kill it (checked by the caller).
  bool RenderAt(uint32_t s, double t) {
    Tween& tw = At(s);
    const uint32_t gen = tw.generation;
    tw.position = t;
    if (t + kEps < tw.delay) {
      // Only a sequence moves a tween back before its start: show its start value.
      if (tw.started) ApplyAt(s, 0, 0);
      tw.elapsed = 0;
      return false;
    }
    if (!tw.started) {
      tw.started = true;
      Begin(s);
      if (!Alive(s, gen)) return false;
    }
    double p = std::max(0.0, t - tw.delay);
    if (tw.duration > 0) {
      // Within kEps of a loop boundary reads as the boundary: frame-aligned times give exact
      // start and end values instead of a hair past them.
      const double whole = std::round(p / tw.duration) * tw.duration;
      if (std::abs(p - whole) < kEps) p = whole;
    }
    int loop = 0;
    float u = 1;
    bool finished = false;
    if (tw.duration <= 0) {
      loop = tw.loops > 0 ? tw.loops - 1 : 0;
      finished = tw.loops > 0;
    } else if (tw.loops > 0 && p + kEps >= static_cast<double>(tw.duration) * tw.loops) {
      loop = tw.loops - 1;
      finished = true;
    } else {
      double loops = std::min(std::floor(p / tw.duration), 1e9);
      loop = static_cast<int>(loops);
      u = static_cast<float>(std::clamp((p - loops * tw.duration) / tw.duration, 0.0, 1.0));
    }
    tw.elapsed = u * tw.duration;
    ApplyAt(s, loop, u);
    if (!Alive(s, gen)) return false;
    if (tw.onUpdate) tw.onUpdate();
    if (!Alive(s, gen)) return false;
    return finished;
  }

  // --- sequences --------------------------------------------------------------------------

  void DriveSequence(uint32_t s, int loop, float playhead) {
    Tween& tw = At(s);
    const uint32_t gen = tw.generation;
    Extra& ex = *tw.extra;
    if (!ex.locked) {
      ex.locked = true;
      std::stable_sort(ex.items.begin(), ex.items.end(), [](const SeqItem& x, const SeqItem& y) { return x.at < y.at; });
    }
    if (ex.loop < 0) {
      ex.loop = 0;
      ex.playhead = 0;
    }
    if (loop < ex.loop) {  // an outer sequence went back
      Rewind(s);
      if (!Alive(s, gen)) return;
      ex.loop = 0;
    }
    while (ex.loop < loop) {
      const bool backward = tw.loopType == LoopType::Yoyo && (ex.loop & 1);
      MovePlayhead(s, backward ? 0.0f : tw.duration);
      if (!Alive(s, gen)) return;
      ++ex.loop;
      if (tw.loopType != LoopType::Yoyo) {
        Rewind(s);
        if (!Alive(s, gen)) return;
      }
    }
    MovePlayhead(s, playhead);
  }

  // Every tween that has played goes back to its start, latest first so that the earliest
  // start value wins where several animate the same thing.
  void Rewind(uint32_t s) {
    Tween& tw = At(s);
    const uint32_t gen = tw.generation;
    Extra& ex = *tw.extra;
    for (size_t i = ex.items.size(); i-- > 0;) {
      SeqItem& it = ex.items[i];
      it.fired = false;
      it.done = false;
      if (it.isCallback || !Alive(it.slot, it.generation) || !At(it.slot).started) continue;
      if (!TargetAlive(At(it.slot))) {
        KillSilently(it.slot);
        continue;
      }
      RenderAt(it.slot, 0);
      if (!Alive(s, gen)) return;
    }
    ex.playhead = 0;
  }

  void MovePlayhead(uint32_t s, float to) {
    Tween& tw = At(s);
    const uint32_t gen = tw.generation;
    Extra& ex = *tw.extra;
    const float from = ex.playhead;
    ex.playhead = to;
    const size_t n = ex.items.size();
    if (to >= from) {
      for (size_t i = 0; i < n; ++i) {
        SeqItem& it = ex.items[i];
        if (it.isCallback) {
          if (!it.fired && to + kEps >= it.at) {
            it.fired = true;
            if (it.callback) it.callback();
            if (!Alive(s, gen)) return;
          }
          continue;
        }
        if (it.done || !Alive(it.slot, it.generation)) continue;
        const double local = static_cast<double>(to) - it.at;
        if (local + kEps < 0) continue;
        Tween& child = At(it.slot);
        if (!TargetAlive(child)) {
          KillSilently(it.slot);
          continue;
        }
        const bool finished = RenderAt(it.slot, local);
        if (!Alive(s, gen)) return;
        if (finished && Alive(it.slot, it.generation)) {
          it.done = true;
          if (child.onComplete) child.onComplete();
          if (!Alive(s, gen)) return;
        }
      }
    } else {
      for (size_t i = n; i-- > 0;) {
        SeqItem& it = ex.items[i];
        if (it.isCallback) {
          if (it.fired && to + kEps < it.at) {
            it.fired = false;
            if (it.callback) it.callback();
            if (!Alive(s, gen)) return;
          }
          continue;
        }
        if (!Alive(it.slot, it.generation)) continue;
        Tween& child = At(it.slot);
        if (!child.started) continue;
        const double local = static_cast<double>(to) - it.at;
        if (it.done && local + kEps >= ChildSpan(child)) continue;
        it.done = false;
        if (!TargetAlive(child)) {
          KillSilently(it.slot);
          continue;
        }
        RenderAt(it.slot, std::max(0.0, local));
        if (!Alive(s, gen)) return;
      }
    }
  }

  enum class Add { Append, Join, Insert, Interval, AppendCallback, InsertCallback };

  void SeqAdd(uint64_t seqId, Add mode, float at, uint64_t childId, std::function<void()> fn) {
    Tween* seq = Find(seqId);
    if (!seq || seq->kind != Kind::Sequence) return;
    const uint32_t seqSlot = SlotOf(seqId);
    Extra& ex = *seq->extra;
    if (ex.locked) {
      assert(!"tween sequence changed after it started playing");
      return;
    }
    switch (mode) {
      case Add::Append:
      case Add::Join:
      case Add::Insert: {
        Tween* child = Find(childId);
        if (!child) return;  // an absent tween (e.g. on a missing node) adds nothing
        const uint32_t childSlot = SlotOf(childId);
        bool cycle = childSlot == seqSlot;
        for (uint32_t p = seq->parent; p && !cycle; p = At(p - 1).parent) cycle = p - 1 == childSlot;
        if (cycle || child->parent) {
          assert(!"tween added to a sequence twice, or to itself");
          return;
        }
        float start = mode == Add::Append ? ex.seqEnd : mode == Add::Join ? ex.lastStart : std::max(0.0f, at);
        ex.lastStart = start;
        ex.seqEnd = std::max(ex.seqEnd, start + ChildSpan(*child));
        child->parent = seqSlot + 1;
        dirty = true;
        SeqItem item;
        item.at = start;
        item.slot = childSlot;
        item.generation = child->generation;
        ex.items.push_back(std::move(item));
        break;
      }
      case Add::Interval: ex.seqEnd += std::max(0.0f, at); break;
      case Add::AppendCallback:
      case Add::InsertCallback: {
        SeqItem item;
        item.at = mode == Add::AppendCallback ? ex.seqEnd : std::max(0.0f, at);
        item.isCallback = true;
        item.callback = std::move(fn);
        ex.seqEnd = std::max(ex.seqEnd, item.at);
        ex.items.push_back(std::move(item));
        break;
      }
    }
    seq->duration = ex.seqEnd;
  }

  // --- frame ------------------------------------------------------------------------------

  void Step(uint32_t s, float dt) {
    Tween& tw = At(s);
    const uint32_t gen = tw.generation;
    if (!TargetAlive(tw)) {
      KillSilently(s);
      return;
    }
    tw.position += dt;
    if (tw.position + kEps < tw.delay) return;
    if (RenderAt(s, tw.position) && Alive(s, gen)) Finish(s);
  }

  void Compact() {
    dirty = false;
    std::erase_if(active, [this](uint32_t s) {
      const Tween& tw = At(s);
      return !tw.alive || tw.parent != 0;
    });
    for (uint32_t s : pendingFree) {
      Release(At(s));
      freeSlots.push_back(s);
    }
    pendingFree.clear();
  }
};

// --- TweenHandle ------------------------------------------------------------------------------

bool TweenHandle::IsActive() const { return _service && _service->_impl->Find(_id) != nullptr; }

void TweenHandle::Kill(bool complete) {
  if (!IsActive()) return;
  _service->_impl->Kill(TweenService::Impl::SlotOf(_id), complete);
}

void TweenHandle::Complete() { Kill(true); }

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr) tw->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr; tw && !tw->started)
    tw->delay = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr) {
    tw->loops = count < 0 ? -1 : std::max(1, count);
    tw->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr) tw->target = target ? target->Id() : ObjectId{};
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr) tw->onUpdate = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr) tw->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::From() {
  if (Tween* tw = _service ? _service->_impl->Find(_id) : nullptr; tw && !tw->started) tw->from = true;
  return *this;
}

float TweenHandle::Duration() const {
  const Tween* tw = _service ? std::as_const(*_service->_impl).Find(_id) : nullptr;
  return tw ? tw->duration : 0.0f;
}

float TweenHandle::Elapsed() const {
  const Tween* tw = _service ? std::as_const(*_service->_impl).Find(_id) : nullptr;
  return tw ? tw->elapsed : 0.0f;
}

// --- Sequence ---------------------------------------------------------------------------------

namespace {
using Add = TweenService::Impl::Add;
}

Sequence& Sequence::Append(TweenHandle tween) {
  if (_handle._service) _handle._service->_impl->SeqAdd(_handle._id, Add::Append, 0, tween._id, {});
  return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
  if (_handle._service) _handle._service->_impl->SeqAdd(_handle._id, Add::Join, 0, tween._id, {});
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, TweenHandle tween) {
  if (_handle._service) _handle._service->_impl->SeqAdd(_handle._id, Add::Insert, atSeconds, tween._id, {});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (_handle._service) _handle._service->_impl->SeqAdd(_handle._id, Add::Interval, seconds, 0, {});
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (_handle._service) _handle._service->_impl->SeqAdd(_handle._id, Add::AppendCallback, 0, 0, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  if (_handle._service)
    _handle._service->_impl->SeqAdd(_handle._id, Add::InsertCallback, atSeconds, 0, std::move(fn));
  return *this;
}

// --- TweenService -----------------------------------------------------------------------------

TweenService::TweenService() : _impl(std::make_unique<Impl>()) {}
TweenService::~TweenService() = default;

void TweenService::SetRandom(std::function<float()> source) { _impl->random = std::move(source); }
void TweenService::SetFrameSource(std::function<uint64_t()> frameCount) { _impl->frameSource = std::move(frameCount); }

TweenHandle TweenService::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  uint32_t s = _impl->CreateAccess(Kind::FloatAccess, std::move(getter), std::move(setter), Vec4(end, 0, 0, 0), duration);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration) {
  uint32_t s = _impl->CreateAccess(Kind::Vec3Access, std::move(getter), std::move(setter), Vec4(end, 0), duration);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  uint32_t s = _impl->CreateAccess(Kind::ColorAccess, std::move(getter), std::move(setter), end.ToVec4(), duration);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat end, float duration) {
  uint32_t s = _impl->CreateAccess(Kind::QuatAccess, std::move(getter), std::move(setter), ToV(end), duration);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  uint32_t s = _impl->Create(Kind::FloatValue, duration);
  Tween& tw = _impl->At(s);
  tw.access.emplace<Accessor<float>>(Accessor<float>{nullptr, std::move(onValue)});
  tw.a.x = from;
  tw.b.x = to;
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::Delay(float duration) {
  uint32_t s = _impl->Create(Kind::Delay, duration);
  return TweenHandle(this, _impl->IdOf(s));
}

namespace {
// The node is the target and is held by reference; null gives an inactive handle.
uint32_t NodeTween(TweenService::Impl& impl, Kind kind, SceneNode* node, float duration) {
  uint32_t s = impl.Create(kind, duration);
  Tween& tw = impl.At(s);
  tw.node = Ref<SceneNode>(node);
  tw.target = node->Id();
  return s;
}
}  // namespace

TweenHandle TweenService::Move(SceneNode* node, Vec3 worldEnd, float duration) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::Move, node, duration);
  _impl->At(s).b = Vec4(worldEnd, 0);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::LocalMove(SceneNode* node, Vec3 localEnd, float duration) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::LocalMove, node, duration);
  _impl->At(s).b = Vec4(localEnd, 0);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::Scale(SceneNode* node, Vec3 end, float duration) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::Scale, node, duration);
  _impl->At(s).b = Vec4(end, 0);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::LocalRotate(SceneNode* node, Quat localEnd, float duration) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::LocalRotate, node, duration);
  _impl->At(s).b = ToV(localEnd);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::LocalRotateBy(SceneNode* node, Vec3 eulerAmount, float duration) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::LocalRotateBy, node, duration);
  _impl->At(s).c = Vec4(eulerAmount, 0);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::ShakePosition(SceneNode* node, float duration, Vec3 strength, int vibrato, float randomness,
                                        bool snapping, bool fadeOut) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::ShakePosition, node, duration);
  Tween& tw = _impl->At(s);
  tw.b = Vec4(strength, 0);
  tw.count = vibrato;
  tw.param = std::clamp(randomness, 0.0f, 180.0f);
  tw.snapping = snapping;
  tw.fadeOut = fadeOut;
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::ShakeScale(SceneNode* node, float duration, Vec3 strength, int vibrato, float randomness,
                                     bool fadeOut) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::ShakeScale, node, duration);
  Tween& tw = _impl->At(s);
  tw.b = Vec4(strength, 0);
  tw.count = vibrato;
  tw.param = std::clamp(randomness, 0.0f, 180.0f);
  tw.fadeOut = fadeOut;
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::PunchPosition(SceneNode* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::PunchPosition, node, duration);
  Tween& tw = _impl->At(s);
  tw.b = Vec4(punch, 0);
  tw.count = std::max(0, vibrato);
  tw.param = std::clamp(elasticity, 0.0f, 1.0f);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::PunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::PunchScale, node, duration);
  Tween& tw = _impl->At(s);
  tw.b = Vec4(punch, 0);
  tw.count = std::max(0, vibrato);
  tw.param = std::clamp(elasticity, 0.0f, 1.0f);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::Path(SceneNode* node, std::vector<Vec3> points, float duration, int resolution) {
  if (!node) return {};
  uint32_t s = NodeTween(*_impl, Kind::Path, node, duration);
  Tween& tw = _impl->At(s);
  tw.count = std::max(1, resolution);
  _impl->EnsureExtra(tw).points = std::move(points);
  return TweenHandle(this, _impl->IdOf(s));
}

Sequence TweenService::NewSequence() {
  uint32_t s = _impl->Create(Kind::Sequence, 0);
  _impl->EnsureExtra(_impl->At(s)).Clear();
  Sequence seq;
  seq._handle = TweenHandle(this, _impl->IdOf(s));
  return seq;
}

int TweenService::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  const ObjectId id = target->Id();
  Impl& impl = *_impl;
  // Gather first: completions may start tweens on the same target, which must survive.
  std::vector<uint64_t> ids = std::move(impl.scratch);
  ids.clear();
  for (uint32_t s = 0; s < impl.slotCount; ++s) {
    const Tween& tw = impl.At(s);
    if (tw.alive && tw.target == id) ids.push_back(impl.IdOf(s));
  }
  int killed = 0;
  for (uint64_t tid : ids)
    if (impl.Find(tid)) {
      impl.Kill(Impl::SlotOf(tid), complete);
      ++killed;
    }
  impl.scratch = std::move(ids);
  return killed;
}

int TweenService::KillAll(bool complete) {
  Impl& impl = *_impl;
  // Only tweens that exist now: a free slot is never in the active list, so tweens started
  // by completions land beyond `n`.
  const size_t n = impl.active.size();
  int killed = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t s = impl.active[i];
    const Tween& tw = impl.At(s);
    if (!tw.alive || tw.parent) continue;
    impl.Kill(s, complete);
    ++killed;
  }
  return killed;
}

int TweenService::CountOf(const Object* target) const {
  if (!target) return 0;
  const ObjectId id = target->Id();
  int count = 0;
  for (uint32_t s = 0; s < _impl->slotCount; ++s) {
    const Tween& tw = _impl->At(s);
    if (tw.alive && tw.target == id) ++count;
  }
  return count;
}

int TweenService::ActiveCount() const { return _impl->aliveCount; }

void TweenService::Update(float dt) {
  Impl& impl = *_impl;
  assert(!impl.inUpdate && "TweenService::Update called from a tween callback");
  if (impl.inUpdate) return;
  if (!(dt > 0)) dt = 0;
  ++impl.serial;
  const uint64_t frame = impl.frameSource ? impl.frameSource() : impl.serial;
  impl.inUpdate = true;
  // Tweens started from here on land beyond `n` and wait for the next update.
  const size_t n = impl.active.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t s = impl.active[i];
    const Tween& tw = impl.At(s);
    if (!tw.alive || tw.parent || tw.bornFrame >= frame) continue;
    impl.Step(s, dt);
  }
  impl.inUpdate = false;
  if (impl.dirty) impl.Compact();
}

}  // namespace crease
