#include "platform/tween/tween.h"

#include <algorithm>
#include <cstring>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <cstddef>
#include <new>
#include <type_traits>

#include "platform/core/state_digest.h"
#include "platform/math/portable_math.h"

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
  return Slerp(a, b, e);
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

// The getter and setter of a value tween, one member live according to the tween's kind.
// Plain unions rather than a variant so that the setter sits on the same cache line as the
// values it blends (a variant keeps its index after the storage).
union Setter {
  Setter() {}
  ~Setter() {}
  std::function<void(float)> f;
  std::function<void(Vec3)> v;
  std::function<void(Color)> c;
  std::function<void(Quat)> q;
};
union Getter {
  Getter() {}
  ~Getter() {}
  std::function<float()> f;
  std::function<Vec3()> v;
  std::function<Color()> c;
  std::function<Quat()> q;
};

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

enum HotFlag : uint8_t {
  kAlive = 1,
  kStarted = 2,    // start value read
  kHasUpdate = 4,  // OnUpdate set
  kWatched = 8,    // a target or a node to check every frame
  kParented = 16,  // driven by a sequence
  kFloat = 32,     // a float tween (FloatAccess or FloatValue) of some length: the frame's
                   // quick path may play it from the hot record alone
};

// A pooled tween is two records in parallel arrays. The hot one holds everything the
// per-frame update of a float tween reads, in one cache line, so that tens of thousands
// of tweens stream through memory; the rest lives in the cold record.
struct alignas(64) Hot {
  double time = 0;      // seconds into the delay (loop < 0) or into loop `loop`
  float duration = 0;
  int32_t loops = 1;    // -1 endless
  int32_t loop = -1;    // -1 while waiting on the delay
  float fa = 0;         // float tweens: start value
  float fb = 0;         // float tweens: end value
  Kind kind = Kind::Delay;
  uint8_t ease = 0;     // an Ease
  uint8_t loopType = 0; // a LoopType
  uint8_t flags = 0;    // HotFlag bits, one byte so that the frame tests them together
  Setter set;           // value tweens; live member by kind

  Ease GetEase() const { return static_cast<Ease>(ease); }
  LoopType GetLoopType() const { return static_cast<LoopType>(loopType); }
  bool Has(uint8_t flag) const { return (flags & flag) != 0; }
  void Set(uint8_t flag, bool on) { flags = static_cast<uint8_t>(on ? flags | flag : flags & ~flag); }
};
static_assert(sizeof(Hot) == 64, "the hot record is one cache line");

struct Tween {
  uint32_t generation = 1;
  uint32_t parent = 0;       // slot + 1 of the sequence that drives it, 0 if none
  ObjectId target;
  ObjectId node;             // node kinds: the node moved
  float delay = 0;
  bool from = false;
  bool snapping = false;
  bool fadeOut = false;
  Vec4 a{0};                 // start value (quaternions as x, y, z, w); float tweens use Hot
  Vec4 b{0};                 // end value; shake strength; punch vector
  Vec4 c{0};                 // LocalRotateBy: Euler amount
  float param = 0;           // shake: randomness degrees; punch: elasticity
  int32_t count = 0;         // shake and punch: vibrato; path: resolution
  uint32_t seed = 0;         // shake
  Getter get;                // value tweens; live member by kind
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::unique_ptr<Extra> extra;

  // Back to the blank state of the pool; the generation and the extra's capacity stay.
  void Reset() {
    parent = 0;
    target = {};
    node = {};
    delay = 0;
    from = snapping = fadeOut = false;
    a = b = c = Vec4(0);
    param = 0;
    count = 0;
    seed = 0;
    onUpdate = nullptr;
    onComplete = nullptr;
    if (extra) extra->Clear();
  }
};

template <class T>
void ConstructAccess(Hot& h, Tween& tw, std::function<T()> getter, std::function<void(T)> setter) {
  if constexpr (std::is_same_v<T, float>) {
    new (&tw.get.f) std::function<float()>(std::move(getter));
    new (&h.set.f) std::function<void(float)>(std::move(setter));
  } else if constexpr (std::is_same_v<T, Vec3>) {
    new (&tw.get.v) std::function<Vec3()>(std::move(getter));
    new (&h.set.v) std::function<void(Vec3)>(std::move(setter));
  } else if constexpr (std::is_same_v<T, Color>) {
    new (&tw.get.c) std::function<Color()>(std::move(getter));
    new (&h.set.c) std::function<void(Color)>(std::move(setter));
  } else {
    new (&tw.get.q) std::function<Quat()>(std::move(getter));
    new (&h.set.q) std::function<void(Quat)>(std::move(setter));
  }
}

// Which union members are live follows from the kind (set before ConstructAccess); a
// released slot has none.
void DestroyAccess(Hot& h, Tween& tw) {
  using GF = std::function<float()>;
  using SF = std::function<void(float)>;
  using GV = std::function<Vec3()>;
  using SV = std::function<void(Vec3)>;
  using GC = std::function<Color()>;
  using SC = std::function<void(Color)>;
  using GQ = std::function<Quat()>;
  using SQ = std::function<void(Quat)>;
  switch (h.kind) {
    case Kind::FloatAccess:
    case Kind::FloatValue: tw.get.f.~GF(); h.set.f.~SF(); break;
    case Kind::Vec3Access: tw.get.v.~GV(); h.set.v.~SV(); break;
    case Kind::ColorAccess: tw.get.c.~GC(); h.set.c.~SC(); break;
    case Kind::QuatAccess: tw.get.q.~GQ(); h.set.q.~SQ(); break;
    default: break;
  }
  h.kind = Kind::Delay;
}

void ResetSlot(Hot& h, Tween& tw) {
  DestroyAccess(h, tw);
  tw.Reset();
  h.time = 0;
  h.duration = 0;
  h.loops = 1;
  h.loop = -1;
  h.fa = h.fb = 0;
  h.ease = 0;
  h.loopType = 0;
  h.flags = 0;
}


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

namespace {
// The live tween of a handle as its two records, or nulls.
struct Live {
  Hot* h = nullptr;
  Tween* tw = nullptr;
  uint32_t slot = 0;
  explicit operator bool() const { return h != nullptr; }
};
}  // namespace

struct TweenService::Impl {
  static Live LiveOf(const TweenService* service, uint64_t id) {
    if (!service) return {};
    Impl& impl = *service->_impl;
    const int64_t s = impl.Find(id);
    if (s < 0) return {};
    const uint32_t slot = static_cast<uint32_t>(s);
    return {&impl.H(slot), &impl.At(slot), slot};
  }

  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunk = 1u << kChunkBits;

  // Chunks keep every tween at a fixed address, so a callback that starts tweens (and
  // grows the pool) never moves the tween being advanced.
  std::vector<std::unique_ptr<Hot[]>> hotChunks;
  std::vector<std::unique_ptr<Tween[]>> chunks;
  uint32_t slotCount = 0;
  std::vector<uint32_t> freeSlots;
  // Top-level tweens in start order (dead ones until compaction), as their hot records: the
  // frame walks this list and reaches each record without going through the chunks.
  std::vector<Hot*> active;
  struct Pending {
    uint32_t slot;
    uint64_t frame;  // started in this frame: first advanced in a later one
  };
  std::vector<Pending> pending;       // started, not yet advanced
  std::vector<uint32_t> pendingFree;  // dead, released at the end of the next update
  std::vector<uint64_t> scratch;
  int aliveCount = 0;
  bool dirty = false;
  bool inUpdate = false;
  uint64_t serial = 0;
  std::function<uint64_t()> frameSource;
  std::function<float()> random;
  NodePoseAccess nodes;
  std::mt19937 ownRandom{0x7ea5u};

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    for (uint32_t s = 0; s < slotCount; ++s) DestroyAccess(H(s), At(s));
  }

  Tween& At(uint32_t s) { return chunks[s >> kChunkBits][s & (kChunk - 1)]; }
  const Tween& At(uint32_t s) const { return chunks[s >> kChunkBits][s & (kChunk - 1)]; }
  Hot& H(uint32_t s) { return hotChunks[s >> kChunkBits][s & (kChunk - 1)]; }
  // The slot of a hot record: its chunk's number and its place in the chunk (the frame's
  // list holds records, and only tweens off the quick path need their slot).
  uint32_t SlotOfHot(const Hot* h) const {
    for (uint32_t c = 0; c < hotChunks.size(); ++c) {
      const Hot* base = hotChunks[c].get();
      if (h >= base && h < base + kChunk) return (c << kChunkBits) | static_cast<uint32_t>(h - base);
    }
    assert(false && "a hot record outside the pool");
    return 0;
  }
  const Hot& H(uint32_t s) const { return hotChunks[s >> kChunkBits][s & (kChunk - 1)]; }

  static uint64_t MakeId(uint32_t s, uint32_t gen) { return (static_cast<uint64_t>(gen) << 32) | (s + 1); }
  uint64_t IdOf(uint32_t s) const { return MakeId(s, At(s).generation); }
  static uint32_t SlotOf(uint64_t id) { return static_cast<uint32_t>(id & 0xffffffffu) - 1; }

  // The slot of a live tween, or -1.
  int64_t Find(uint64_t id) const {
    if (id == 0) return -1;
    uint32_t s = SlotOf(id);
    if (s >= slotCount) return -1;
    return H(s).Has(kAlive) && At(s).generation == static_cast<uint32_t>(id >> 32) ? static_cast<int64_t>(s) : -1;
  }
  // Slots are released only at the end of an update, never while a callback runs, so after
  // any callback "is this tween still alive" is the flag alone.
  bool Alive(uint32_t s) const { return H(s).Has(kAlive); }
  // For references kept across frames (sequence items), where slots may have been reused.
  bool Alive(uint32_t s, uint32_t gen) const { return H(s).Has(kAlive) && At(s).generation == gen; }

  SceneNode* Node(const Tween& tw) const { return nodes.resolve(tw.node); }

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
      if (slotCount == chunks.size() * kChunk) {
        chunks.push_back(std::make_unique<Tween[]>(kChunk));
        hotChunks.push_back(std::make_unique<Hot[]>(kChunk));
      }
      s = slotCount++;
    }
    Hot& h = H(s);
    h.Set(kAlive, true);
    h.kind = kind;
    h.duration = duration > 0 ? duration : 0;
    h.Set(kFloat, (kind == Kind::FloatAccess || kind == Kind::FloatValue) && h.duration > 0);
    pending.push_back({s, CurrentFrame()});
    ++aliveCount;
    return s;
  }

  template <class T>
  uint32_t CreateAccess(Kind kind, std::function<T()> getter, std::function<void(T)> setter, Vec4 end, float duration) {
    assert(getter && setter && "a tween needs a getter and a setter");
    uint32_t s = Create(kind, duration);
    ConstructAccess<T>(H(s), At(s), std::move(getter), std::move(setter));
    if constexpr (std::is_same_v<T, float>) H(s).fb = end.x;
    else At(s).b = end;
    return s;
  }


  Extra& EnsureExtra(Tween& tw) {
    if (!tw.extra) tw.extra = std::make_unique<Extra>();
    return *tw.extra;
  }

  bool TargetAlive(uint32_t s) const {
    const Hot& h = H(s);
    if (!h.Has(kWatched)) return true;
    const Tween& tw = At(s);
    if (!tw.target.IsNull() && !Object::Resolve(tw.target)) return false;
    return !UsesNode(h.kind) || Node(tw) != nullptr;
  }

  void Watch(uint32_t s) { H(s).Set(kWatched, !At(s).target.IsNull() || UsesNode(H(s).kind)); }

  float ChildSpan(uint32_t s) const {
    const Hot& h = H(s);
    return At(s).delay + h.duration * static_cast<float>(std::max(1, h.loops));
  }

  void MarkDead(uint32_t s) {
    Tween& tw = At(s);
    H(s).Set(kAlive, false);
    if (++tw.generation == 0) tw.generation = 1;
    --aliveCount;
    pendingFree.push_back(s);
    dirty = true;
  }

  void KillChildren(uint32_t s) {
    Tween& tw = At(s);
    if (H(s).kind != Kind::Sequence || !tw.extra) return;
    for (size_t i = 0; i < tw.extra->items.size(); ++i) {
      const SeqItem& it = tw.extra->items[i];
      if (!it.isCallback && Alive(it.slot, it.generation)) KillSilently(it.slot);
    }
  }

  void KillSilently(uint32_t s) {
    if (!Alive(s)) return;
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


  void FinishNow(uint32_t s) {
    Hot& h = H(s);
    if (!TargetAlive(s)) {
      KillSilently(s);
      return;
    }
    if (!h.Has(kStarted)) {
      h.Set(kStarted, true);
      Begin(s);
      if (!Alive(s)) return;
    }
    const int loop = h.loops > 0 ? h.loops - 1 : std::max(0, h.loop);
    h.loop = loop;
    h.time = h.duration;
    ApplyAt(s, loop, 1);
    if (!Alive(s)) return;
    if (h.Has(kHasUpdate)) At(s).onUpdate();
    if (!Alive(s)) return;
    Finish(s);
  }

  void Kill(uint32_t s, bool complete) {
    if (!Alive(s)) return;
    if (complete) FinishNow(s);
    else KillSilently(s);
  }

  // --- values -----------------------------------------------------------------------------

  // Reads the start value; may call the getter, which may kill the tween.
  void Begin(uint32_t s) {
    Hot& h = H(s);
    Tween& tw = At(s);
    SceneNode* n = UsesNode(h.kind) ? Node(tw) : nullptr;
    auto fromSwap = [&tw] {
      if (tw.from) std::swap(tw.a, tw.b);
    };
    switch (h.kind) {
      case Kind::FloatAccess: {
        h.fa = tw.get.f ? tw.get.f() : 0.0f;
        if (tw.from) std::swap(h.fa, h.fb);
        break;
      }
      case Kind::Vec3Access: {
        tw.a = Vec4(tw.get.v ? tw.get.v() : Vec3(0), 0);
        fromSwap();
        break;
      }
      case Kind::ColorAccess: {
        tw.a = tw.get.c ? tw.get.c().ToVec4() : Vec4(1);
        fromSwap();
        break;
      }
      case Kind::QuatAccess: {
        tw.a = ToV(tw.get.q ? tw.get.q() : Quat(1, 0, 0, 0));
        fromSwap();
        break;
      }
      case Kind::FloatValue:
        if (tw.from) std::swap(h.fa, h.fb);
        break;
      case Kind::Delay:
      case Kind::Sequence: break;
      case Kind::Move: tw.a = Vec4(nodes.position(*n), 0); fromSwap(); break;
      case Kind::LocalMove: tw.a = Vec4(nodes.localPosition(*n), 0); fromSwap(); break;
      case Kind::Scale: tw.a = Vec4(nodes.localScale(*n), 0); fromSwap(); break;
      case Kind::LocalRotate: tw.a = ToV(nodes.localRotation(*n)); fromSwap(); break;
      case Kind::LocalRotateBy: tw.a = ToV(nodes.localRotation(*n)); break;
      case Kind::ShakePosition:
        tw.a = Vec4(nodes.localPosition(*n), 0);
        tw.seed = Hash(static_cast<uint32_t>(Draw() * 16777216.0f));
        break;
      case Kind::ShakeScale:
        tw.a = Vec4(nodes.localScale(*n), 0);
        tw.seed = Hash(static_cast<uint32_t>(Draw() * 16777216.0f));
        break;
      case Kind::PunchPosition: tw.a = Vec4(nodes.localPosition(*n), 0); break;
      case Kind::PunchScale: tw.a = Vec4(nodes.localScale(*n), 0); break;
      case Kind::Path:
        tw.a = Vec4(nodes.position(*n), 0);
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
    float w = (1 - Math::Cos(kPi * f)) / 2;  // eases in and out of every swing
    Vec3 p = Swing(tw, k, n), q = Swing(tw, k + 1, n);
    return p + (q - p) * w;
  }

  static Vec3 PunchOffset(const Tween& tw, float t) {
    if (!(t > 0) || t >= 1) return Vec3(0);
    const float halves = static_cast<float>(std::max(1, 2 * tw.count));
    float s = Math::Sin(kPi * halves * t);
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
    Hot& h = H(s);
    const bool mirrored = h.GetLoopType() == LoopType::Yoyo && (loop & 1);
    const float t = mirrored ? 1 - u : u;
    const float e = Evaluate(h.GetEase() == Ease::Unset ? DefaultEase(h.kind) : h.GetEase(), t);
    const float k = h.GetLoopType() == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    if (h.kind == Kind::FloatAccess || h.kind == Kind::FloatValue) {  // the common case: hot data only
      if (h.set.f) h.set.f(Mix(h.fa, h.fb, e) + (h.fb - h.fa) * k);
      return;
    }
    Tween& tw = At(s);
    SceneNode* n = UsesNode(h.kind) ? Node(tw) : nullptr;
    if (UsesNode(h.kind) && !n) return;
    auto vec3 = [&] {
      Vec3 a(tw.a), b(tw.b);
      return Mix(a, b, e) + (b - a) * k;
    };
    switch (h.kind) {
      case Kind::FloatAccess:
      case Kind::FloatValue: break;
      case Kind::Vec3Access: {
        if (h.set.v) h.set.v(vec3());
        break;
      }
      case Kind::ColorAccess: {
        if (h.set.c) h.set.c(Color::FromVec4(Mix(tw.a, tw.b, e) + (tw.b - tw.a) * k));
        break;
      }
      case Kind::QuatAccess: {
        if (h.set.q) h.set.q(RotationAt(tw, e, static_cast<int>(k)));
        break;
      }
      case Kind::Delay: break;
      case Kind::Move: nodes.setPosition(*n, vec3()); break;
      case Kind::LocalMove: nodes.setLocalPosition(*n, vec3()); break;
      case Kind::Scale: nodes.setLocalScale(*n, vec3()); break;
      case Kind::LocalRotate: nodes.setLocalRotation(*n, RotationAt(tw, e, static_cast<int>(k))); break;
      case Kind::LocalRotateBy: {
        // Composed afresh from the start every frame: exact at the end, clean when killed.
        const Vec3 amount(tw.c);
        Quat base = ToQ(tw.a);
        if (k > 0) base = base * PowInt(EulerToQuat(amount), static_cast<int>(k));
        const float f = tw.from ? 1 - e : e;
        nodes.setLocalRotation(*n, f == 0 ? base : base * EulerToQuat(f * amount));
        break;
      }
      case Kind::ShakePosition: {
        Vec3 p = Vec3(tw.a) + ShakeOffset(tw, e);
        if (tw.snapping && e > 0 && e < 1) p = glm::round(p);
        nodes.setLocalPosition(*n, e > 0 && e < 1 ? p : Vec3(tw.a));
        break;
      }
      case Kind::ShakeScale: nodes.setLocalScale(*n, Vec3(tw.a) + ShakeOffset(tw, e)); break;
      case Kind::PunchPosition: nodes.setLocalPosition(*n, Vec3(tw.a) + PunchOffset(tw, e)); break;
      case Kind::PunchScale: nodes.setLocalScale(*n, Vec3(tw.a) + PunchOffset(tw, e)); break;
      case Kind::Path: {
        Vec3 p = PathPosition(tw, e);
        if (k > 0 && !tw.extra->points.empty()) p += (tw.extra->points.back() - Vec3(tw.a)) * k;
        nodes.setPosition(*n, p);
        break;
      }
      case Kind::Sequence: DriveSequence(s, loop, std::clamp(e, 0.0f, 1.0f) * h.duration); break;
    }
  }

  static Quat RotationAt(const Tween& tw, float e, int k) {
    const Quat a = ToQ(tw.a), b = ToQ(tw.b);
    if (k == 0) return SlerpExact(a, b, e);
    const Quat delta = glm::inverse(a) * b;
    return a * PowInt(delta, k) * SlerpExact(Quat(1, 0, 0, 0), delta, e);
  }

  // Moves a tween that a sequence drives to time t (seconds since its own start, delay
  // included; the playhead may go back) and plays it there.
  bool Seek(uint32_t s, double t) {
    Hot& h = H(s);
    const float delay = At(s).delay;
    if (t + kEps < delay) {
      // Only a sequence moves a tween back before its start: show its start value.
      h.loop = -1;
      h.time = std::max(0.0, t);
      if (h.Has(kStarted)) ApplyAt(s, 0, 0);
      return false;
    }
    const double p = std::max(0.0, t - delay);
    const double d = h.duration;
    h.loop = 0;
    h.time = p;
    if (d > 0 && p + kEps >= d) {
      int64_t whole = static_cast<int64_t>(std::min((p + kEps) / d, 1e9));
      if (h.loops > 0) whole = std::min<int64_t>(whole, h.loops - 1);
      h.loop = static_cast<int32_t>(whole);
      h.time = p - static_cast<double>(whole) * d;
    }
    return Play(s);
  }

  // Moves a top-level tween on by dt: counted incrementally so that the per-frame cost has
  // no division chain, and a loop's time stays small however long the tween has looped.
  // Returns false while the tween waits on its delay.
  bool Advance(uint32_t s, float dt) {
    Hot& h = H(s);
    h.time += dt;
    if (h.loop < 0) {
      const float delay = At(s).delay;
      if (h.time + kEps < delay) return false;
      h.time = std::max(0.0, h.time - delay);
      h.loop = 0;
    }
    const double d = h.duration;
    if (d > 0 && h.time + kEps >= d) {
      const int32_t last = h.loops > 0 ? h.loops - 1 : std::numeric_limits<int32_t>::max();
      if (h.time > 8 * d) {  // many short loops in one frame
        const int64_t k =
            std::min<int64_t>(static_cast<int64_t>(std::min((h.time + kEps) / d, 1e9)) - 1, last - h.loop);
        if (k > 0) {
          h.loop += static_cast<int32_t>(k);
          h.time -= static_cast<double>(k) * d;
        }
      }
      while (h.loop < last && h.time + kEps >= d) {
        h.time -= d;
        ++h.loop;
      }
    }
    return true;
  }

  // Plays the tween where its loop and time say. Returns true when that is the end of its
  // last loop. Callbacks may kill it (checked by the caller).
  bool Play(uint32_t s) {
    Hot& h = H(s);
    if (!h.Has(kStarted)) {
      h.Set(kStarted, true);
      Begin(s);
      if (!Alive(s)) return false;
    }
    int loop = h.loop;
    float u = 1;
    bool finished = false;
    const double d = h.duration;
    if (d <= 0) {
      loop = h.loops > 0 ? h.loops - 1 : 0;
      finished = h.loops > 0;
    } else if (h.loops > 0 && loop >= h.loops - 1 && h.time + kEps >= d) {
      loop = h.loops - 1;
      finished = true;
    } else {
      // Within kEps of the loop's start reads as the start: frame-aligned times give exact
      // values instead of a hair past them.
      u = h.time < kEps ? 0.0f : static_cast<float>(std::min(h.time, d) / d);
    }
    ApplyAt(s, loop, u);
    if (!Alive(s)) return false;
    if (h.Has(kHasUpdate)) At(s).onUpdate();
    if (!Alive(s)) return false;
    return finished;
  }

  // --- sequences --------------------------------------------------------------------------

  void DriveSequence(uint32_t s, int loop, float playhead) {
    const Hot& h = H(s);
    Extra& ex = *At(s).extra;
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
      if (!Alive(s)) return;
      ex.loop = 0;
    }
    while (ex.loop < loop) {
      const bool backward = h.GetLoopType() == LoopType::Yoyo && (ex.loop & 1);
      MovePlayhead(s, backward ? 0.0f : h.duration);
      if (!Alive(s)) return;
      ++ex.loop;
      if (h.GetLoopType() != LoopType::Yoyo) {
        Rewind(s);
        if (!Alive(s)) return;
      }
    }
    MovePlayhead(s, playhead);
  }

  // Every tween that has played goes back to its start, latest first so that the earliest
  // start value wins where several animate the same thing.
  void Rewind(uint32_t s) {
    Extra& ex = *At(s).extra;
    for (size_t i = ex.items.size(); i-- > 0;) {
      SeqItem& it = ex.items[i];
      it.fired = false;
      it.done = false;
      if (it.isCallback || !Alive(it.slot, it.generation) || !H(it.slot).Has(kStarted)) continue;
      if (!TargetAlive(it.slot)) {
        KillSilently(it.slot);
        continue;
      }
      Seek(it.slot, 0);
      if (!Alive(s)) return;
    }
    ex.playhead = 0;
  }

  void MovePlayhead(uint32_t s, float to) {
    Extra& ex = *At(s).extra;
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
            if (!Alive(s)) return;
          }
          continue;
        }
        if (it.done || !Alive(it.slot, it.generation)) continue;
        const double local = static_cast<double>(to) - it.at;
        if (local + kEps < 0) continue;
        if (!TargetAlive(it.slot)) {
          KillSilently(it.slot);
          continue;
        }
        const bool finished = Seek(it.slot, local);
        if (!Alive(s)) return;
        if (finished && Alive(it.slot)) {
          it.done = true;
          if (At(it.slot).onComplete) At(it.slot).onComplete();
          if (!Alive(s)) return;
        }
      }
    } else {
      for (size_t i = n; i-- > 0;) {
        SeqItem& it = ex.items[i];
        if (it.isCallback) {
          if (it.fired && to + kEps < it.at) {
            it.fired = false;
            if (it.callback) it.callback();
            if (!Alive(s)) return;
          }
          continue;
        }
        if (!Alive(it.slot, it.generation) || !H(it.slot).Has(kStarted)) continue;
        const double local = static_cast<double>(to) - it.at;
        if (it.done && local + kEps >= ChildSpan(it.slot)) continue;
        it.done = false;
        if (!TargetAlive(it.slot)) {
          KillSilently(it.slot);
          continue;
        }
        Seek(it.slot, std::max(0.0, local));
        if (!Alive(s)) return;
      }
    }
  }

  enum class Add { Append, Join, Insert, Interval, AppendCallback, InsertCallback };

  void SeqAdd(uint64_t seqId, Add mode, float at, uint64_t childId, std::function<void()> fn) {
    const int64_t found = Find(seqId);
    if (found < 0 || H(static_cast<uint32_t>(found)).kind != Kind::Sequence) return;
    const uint32_t seqSlot = static_cast<uint32_t>(found);
    Tween& seq = At(seqSlot);
    Extra& ex = *seq.extra;
    if (ex.locked) {
      assert(!"tween sequence changed after it started playing");
      return;
    }
    switch (mode) {
      case Add::Append:
      case Add::Join:
      case Add::Insert: {
        const int64_t childFound = Find(childId);
        if (childFound < 0) return;  // an absent tween (e.g. on a missing node) adds nothing
        const uint32_t childSlot = static_cast<uint32_t>(childFound);
        Tween& child = At(childSlot);
        bool cycle = childSlot == seqSlot;
        for (uint32_t p = seq.parent; p && !cycle; p = At(p - 1).parent) cycle = p - 1 == childSlot;
        if (cycle || child.parent) {
          assert(!"tween added to a sequence twice, or to itself");
          return;
        }
        float start = mode == Add::Append ? ex.seqEnd : mode == Add::Join ? ex.lastStart : std::max(0.0f, at);
        ex.lastStart = start;
        ex.seqEnd = std::max(ex.seqEnd, start + ChildSpan(childSlot));
        child.parent = seqSlot + 1;
        H(childSlot).Set(kParented, true);
        dirty = true;
        SeqItem item;
        item.at = start;
        item.slot = childSlot;
        item.generation = child.generation;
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
    H(seqSlot).duration = ex.seqEnd;
  }

  // --- frame ------------------------------------------------------------------------------

  void Step(uint32_t s, float dt) {
    if (!TargetAlive(s)) {
      KillSilently(s);
      return;
    }
    if (Advance(s, dt) && Play(s) && Alive(s)) Finish(s);
  }

  void Compact() {
    dirty = false;
    std::erase_if(active, [](const Hot* h) { return !h->Has(kAlive) || h->Has(kParented); });
    for (uint32_t s : pendingFree) {
      ResetSlot(H(s), At(s));
      freeSlots.push_back(s);
    }
    pendingFree.clear();
  }
};

// --- TweenHandle ------------------------------------------------------------------------------

namespace {
Live LiveOf(const TweenService* service, uint64_t id) { return TweenService::Impl::LiveOf(service, id); }
}  // namespace

bool TweenHandle::IsActive() const { return _service && _service->_impl->Find(_id) >= 0; }

void TweenHandle::Kill(bool complete) {
  if (!IsActive()) return;
  _service->_impl->Kill(TweenService::Impl::SlotOf(_id), complete);
}

void TweenHandle::Complete() { Kill(true); }

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Live t = LiveOf(_service, _id)) t.h->ease = static_cast<uint8_t>(ease);
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (Live t = LiveOf(_service, _id); t && !t.h->Has(kStarted)) t.tw->delay = seconds > 0 ? seconds : 0;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (Live t = LiveOf(_service, _id)) {
    t.h->loops = count < 0 ? -1 : std::max(1, count);
    t.h->loopType = static_cast<uint8_t>(type);
  }
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
  if (Live t = LiveOf(_service, _id)) {
    t.tw->target = target ? target->Id() : ObjectId{};
    _service->_impl->Watch(t.slot);
  }
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (Live t = LiveOf(_service, _id)) {
    t.h->Set(kHasUpdate, static_cast<bool>(fn));
    t.tw->onUpdate = std::move(fn);
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (Live t = LiveOf(_service, _id)) t.tw->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::From() {
  if (Live t = LiveOf(_service, _id); t && !t.h->Has(kStarted)) t.tw->from = true;
  return *this;
}

float TweenHandle::Duration() const {
  const Live t = LiveOf(_service, _id);
  return t ? t.h->duration : 0.0f;
}

float TweenHandle::Elapsed() const {
  const Live t = LiveOf(_service, _id);
  if (!t || t.h->loop < 0) return 0.0f;
  return static_cast<float>(std::clamp(t.h->time, 0.0, static_cast<double>(t.h->duration)));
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
void TweenService::SetNodeAccess(const NodePoseAccess& access) { _impl->nodes = access; }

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
  Hot& h = _impl->H(s);
  ConstructAccess<float>(h, _impl->At(s), nullptr, std::move(onValue));
  h.fa = from;
  h.fb = to;
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::Delay(float duration) {
  uint32_t s = _impl->Create(Kind::Delay, duration);
  return TweenHandle(this, _impl->IdOf(s));
}

namespace {
// The node is the target and is held by reference; null gives an inactive handle.
uint32_t NodeTween(TweenService::Impl& impl, Kind kind, SceneNode* node, float duration) {
  assert(impl.nodes.id && impl.nodes.resolve && "a node tween needs the scene's node access");
  uint32_t s = impl.Create(kind, duration);
  Tween& tw = impl.At(s);
  tw.node = impl.nodes.id(*node);
  tw.target = tw.node;
  impl.H(s).Set(kWatched, true);
  return s;
}

// Shakes and punches of position and scale differ only in what they move.
uint32_t ShakeTween(TweenService::Impl& impl, Kind kind, SceneNode* node, float duration, Vec3 strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
  uint32_t s = NodeTween(impl, kind, node, duration);
  Tween& tw = impl.At(s);
  tw.b = Vec4(strength, 0);
  tw.count = vibrato;
  tw.param = std::clamp(randomness, 0.0f, 180.0f);
  tw.snapping = snapping;
  tw.fadeOut = fadeOut;
  return s;
}

uint32_t PunchTween(TweenService::Impl& impl, Kind kind, SceneNode* node, Vec3 punch, float duration, int vibrato,
                    float elasticity) {
  uint32_t s = NodeTween(impl, kind, node, duration);
  Tween& tw = impl.At(s);
  tw.b = Vec4(punch, 0);
  tw.count = std::max(0, vibrato);
  tw.param = std::clamp(elasticity, 0.0f, 1.0f);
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
  uint32_t s = ShakeTween(*_impl, Kind::ShakePosition, node, duration, strength, vibrato, randomness, snapping, fadeOut);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::ShakeScale(SceneNode* node, float duration, Vec3 strength, int vibrato, float randomness,
                                     bool fadeOut) {
  if (!node) return {};
  uint32_t s = ShakeTween(*_impl, Kind::ShakeScale, node, duration, strength, vibrato, randomness, false, fadeOut);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::PunchPosition(SceneNode* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!node) return {};
  uint32_t s = PunchTween(*_impl, Kind::PunchPosition, node, punch, duration, vibrato, elasticity);
  return TweenHandle(this, _impl->IdOf(s));
}

TweenHandle TweenService::PunchScale(SceneNode* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!node) return {};
  uint32_t s = PunchTween(*_impl, Kind::PunchScale, node, punch, duration, vibrato, elasticity);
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
  for (uint32_t s = 0; s < impl.slotCount; ++s)
    if (impl.Alive(s) && impl.At(s).target == id) ids.push_back(impl.IdOf(s));
  int killed = 0;
  for (uint64_t tid : ids)
    if (impl.Find(tid) >= 0) {
      impl.Kill(Impl::SlotOf(tid), complete);
      ++killed;
    }
  impl.scratch = std::move(ids);
  return killed;
}

int TweenService::KillAll(bool complete) {
  Impl& impl = *_impl;
  // Only tweens that exist now: a free slot is in neither list, and tweens started by
  // completions land beyond the counts taken here.
  const size_t nActive = impl.active.size(), nPending = impl.pending.size();
  int killed = 0;
  auto kill = [&](uint32_t s) {
    if (!impl.Alive(s) || impl.H(s).Has(kParented)) return;
    impl.Kill(s, complete);
    ++killed;
  };
  for (size_t i = 0; i < nActive; ++i) kill(impl.SlotOfHot(impl.active[i]));
  for (size_t i = 0; i < nPending; ++i) kill(impl.pending[i].slot);
  return killed;
}

int TweenService::CountOf(const Object* target) const {
  if (!target) return 0;
  const ObjectId id = target->Id();
  int count = 0;
  for (uint32_t s = 0; s < _impl->slotCount; ++s)
    if (_impl->Alive(s) && _impl->At(s).target == id) ++count;
  return count;
}

int TweenService::ActiveCount() const { return _impl->aliveCount; }

void TweenService::AddClocksTo(StateDigest& digest) const {
  digest.Add(_impl->aliveCount);
  for (uint32_t s = 0; s < _impl->slotCount; ++s) {
    if (!_impl->Alive(s)) continue;
    const Hot& h = _impl->H(s);
    const Tween& tw = _impl->At(s);
    digest.Add(s);
    digest.Add(static_cast<uint32_t>(h.kind));
    digest.Add(h.loop);
    digest.Add(h.time);
    digest.Add(tw.delay);
    digest.Add(h.duration);
    digest.Add(h.loops);
    digest.Add(static_cast<uint32_t>(h.ease));
    digest.Add(static_cast<uint32_t>(h.flags));
    if (tw.extra) {
      digest.Add(tw.extra->playhead);
      digest.Add(tw.extra->loop);
    }
  }
}

namespace {

// The eased fraction at t in [0, 1]: the default ease without leaving this file (the guards of
// Evaluate() give what its formula gives at both ends), Evaluate() for every other ease.
inline float EaseInLoop(const Hot& h, float t) {
  const Ease ease = h.GetEase();
  if (ease != Ease::Unset && ease != Ease::OutQuad) return Evaluate(ease, t);
  return 1 - (1 - t) * (1 - t);
}

// The frame of most tweens: a playing float tween with no target to watch and no update
// callback, whose time stays inside its current loop. Step() would do exactly this through
// Advance, Play and ApplyAt; done here it reads the hot record alone and makes one call, the
// setter's. False (nothing changed) for everything else, which takes the general path.
inline bool AdvanceFloatWithinLoop(Hot& h, float dt) {
  constexpr uint8_t kMask = kFloat | kStarted | kWatched | kHasUpdate;
  if ((h.flags & kMask) != (kFloat | kStarted) || h.loop < 0) return false;
  const double time = h.time + dt;
  const double d = h.duration;
  if (time + kEps >= d) return false;  // the loop or the tween ends: Step() sees to it
  h.time = time;
  const float u = time < kEps ? 0.0f : static_cast<float>(time / d);
  const LoopType loopType = h.GetLoopType();
  const float e = EaseInLoop(h, loopType == LoopType::Yoyo && (h.loop & 1) ? 1 - u : u);
  const float k = loopType == LoopType::Incremental ? static_cast<float>(h.loop) : 0.0f;
  // Mix() with its two exact ends told apart by the bits of e (1.0f has one pattern, zero two).
  uint32_t bits;
  std::memcpy(&bits, &e, sizeof bits);  // the browser build's library has no std::bit_cast
  const float v = bits == 0x3f800000u ? h.fb : (bits << 1) == 0 ? h.fa : h.fa + (h.fb - h.fa) * e;
  if (h.set.f) h.set.f(v + (h.fb - h.fa) * k);
  return true;
}

}  // namespace

void TweenService::Update(float dt) {
  Impl& impl = *_impl;
  assert(!impl.inUpdate && "TweenService::Update called from a tween callback");
  if (impl.inUpdate) return;
  if (!(dt > 0)) dt = 0;
  ++impl.serial;
  const uint64_t frame = impl.frameSource ? impl.frameSource() : impl.serial;
  impl.inUpdate = true;
  // Tweens started before this frame join the active list; those started in it wait.
  size_t kept = 0;
  for (size_t i = 0; i < impl.pending.size(); ++i) {
    const Impl::Pending p = impl.pending[i];
    const Hot& h = impl.H(p.slot);
    if (!h.Has(kAlive) || h.Has(kParented)) continue;
    if (p.frame < frame) impl.active.push_back(&impl.H(p.slot));
    else impl.pending[kept++] = p;
  }
  impl.pending.resize(kept);
  // Tweens started from here on go to the pending list and wait for the next update.
  // Nothing adds to the active list before the next update (tweens started from here on wait
  // in the pending list), so the walk keeps its pointer.
  const size_t n = impl.active.size();
  Hot* const* active = impl.active.data();
  for (size_t i = 0; i < n; ++i) {
    Hot& h = *active[i];
    if ((h.flags & (kAlive | kParented)) != kAlive) continue;
    if (!AdvanceFloatWithinLoop(h, dt)) impl.Step(impl.SlotOfHot(&h), dt);
  }
  impl.inUpdate = false;
  if (impl.dirty) impl.Compact();
}

}  // namespace crease
