/*
 * Turns a loaded run into plain indices and flat geometry that can be reasoned about without
 * playing. `ReadShape` copies locks, flags and accepted orders as plate indices, and the sequence
 * functions work on those alone. The footprint functions project plate meshes onto the x-z plane
 * as triangles, from which overlaps and outlines are measured. `LayoutKey` joins both halves, so
 * its shape must come from the run passed with it. Unfolded footprints use the nodes' current
 * transforms, so take them while the plates lie flat.
 */
#include "level_shape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>

#include "level_run.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_node.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/pointer_down_raycast_trigger.h"

namespace crease::authoring {

namespace {

// Gives -1 for null and for a plate outside the run; callers either drop such entries or keep the
// -1 as a mark.
int IndexOf(const LevelRun& run, const FoldPlateController* plate) {
  const auto& plates = run.Plates();
  auto it = std::find(plates.begin(), plates.end(), plate);
  return it == plates.end() ? -1 : static_cast<int>(it - plates.begin());
}

// Twice the signed area of the triangle o, a, b, positive when it runs counter-clockwise: (0,0),
// (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum, made positive so either winding works. A unit square sums to 2 and gives 1; fewer
// than three corners give 0.
float Area(const std::vector<Vec2>& poly) {
  float a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& p = poly[i];
    const Vec2& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) * 0.5f;
}

// The part of a convex polygon on the inner side of the edge a -> b of a counter-clockwise
// triangle (one step of clipping one convex shape by another).
std::vector<Vec2> ClipByEdge(const std::vector<Vec2>& poly, Vec2 a, Vec2 b) {
  std::vector<Vec2> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2& p = poly[i];
    const Vec2& q = poly[(i + 1) % poly.size()];
    float cp = Cross(a, b, p), cq = Cross(a, b, q);
    // Corners exactly on the edge are kept. One of them may come out twice when its neighbour lies
    // outside, which adds no area.
    if (cp >= 0) out.push_back(p);
    // The two values are distances from the edge up to a common factor, so 3 and -1 put the
    // crossing three quarters of the way from p to q. Only one of them is negative here, so the
    // divisor cannot be zero.
    if ((cp >= 0) != (cq >= 0)) out.push_back(p + (q - p) * (cp / (cp - cq)));
  }
  return out;
}

// The convex polygon two triangles share (fewer than three corners when none).
std::vector<Vec2> TriangleOverlap(const Triangle2& s, const Triangle2& t) {
  std::vector<Vec2> poly{s.a, s.b, s.c};
  Vec2 a = t.a, b = t.b, c = t.c;
  // `ClipByEdge` keeps the left side of each edge, so `t` has to run counter-clockwise; the
  // winding of `s` does not matter.
  if (Cross(a, b, c) < 0) std::swap(b, c);
  // A triangle squashed to a line, such as a mesh's upright face seen from above, has no inner
  // side to clip against.
  if (std::fabs(Cross(a, b, c)) < 1e-12f) return {};
  for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
    poly = ClipByEdge(poly, p, q);
    // Triangles that merely share an edge can still pass with three or more corners, but the
    // polygon then has no area.
    if (poly.size() < 3) return {};
  }
  return poly;
}

// Works for either winding: a point is outside only when it lies left of one edge and right of
// another. Points on the border count as inside.
bool Inside(const Triangle2& t, Vec2 p) {
  float d1 = Cross(t.a, t.b, p), d2 = Cross(t.b, t.c, p), d3 = Cross(t.c, t.a, p);
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool Inside(const std::vector<Triangle2>& tris, Vec2 p) {
  return std::any_of(tris.begin(), tris.end(), [&](const Triangle2& t) { return Inside(t, p); });
}

// The eight ways to turn and mirror a square onto itself.
Vec2 Symmetry(int k, Vec2 p) {
  // Bit 4 mirrors x first, then the low two bits count quarter turns. With k = 5, (1,2) becomes
  // (-1,2) and then (2,1).
  Vec2 q = (k & 4) ? Vec2(-p.x, p.y) : p;
  for (int i = 0; i < (k & 3); ++i) q = Vec2(q.y, -q.x);
  return q;
}

}  // namespace

LevelShape ReadShape(const LevelRun& run) {
  LevelShape shape;
  const FoldPlateGroupController& group = run.Group();
  for (FoldPlateController* p : run.Plates()) {
    shape.plates.push_back(p->Node()->Name());
    std::vector<int> locks;
    for (const auto& l : p->LockingPlates)
      if (int i = IndexOf(run, l.Get()); i >= 0) locks.push_back(i);
    // Counts lock relations, not locking plates: one plate that locks two others adds 2.
    shape.locks += static_cast<int>(locks.size());
    shape.locking.push_back(std::move(locks));
    shape.blocked.push_back(p->IsBlockByAttachment);
    shape.tappable.push_back(!p->ClickTriggers.empty());
  }
  for (const auto& a : group.AnytimeFoldInOrder)
    if (int i = IndexOf(run, a.Get()); i >= 0) shape.anytime.push_back(i);
  // Sorted and without repeats, so how the level lists these plates makes no difference.
  std::sort(shape.anytime.begin(), shape.anytime.end());
  shape.anytime.erase(std::unique(shape.anytime.begin(), shape.anytime.end()), shape.anytime.end());
  // A null order still adds an empty entry, so positions match `OrderForWins`. Rows naming a plate
  // outside the run stay in with index -1, unlike locks, which are dropped.
  for (const auto& ref : group.OrderForWins) {
    OrderShape order;
    if (const OrderWinFoldPlate* o = ref.Get())
      for (const auto& row : o->ListOrderWin) order.rows.emplace_back(IndexOf(run, row.FoldPlate.Get()), row.Order);
    shape.orders.push_back(std::move(order));
  }
  shape.pieces = static_cast<int>(run.Pieces().size());
  return shape;
}

// Checks locks only, not blocked or untappable plates. If plate 0 locks plate 1, {0, 1} passes,
// while {1, 0} and {1} alone fail. Indices must be valid.
bool RespectsLocks(const LevelShape& shape, const std::vector<int>& sequence) {
  std::vector<bool> folded(shape.plates.size(), false);
  for (int i : sequence) {
    for (int l : shape.locking[static_cast<size_t>(i)])
      if (!folded[static_cast<size_t>(l)]) return false;
    folded[static_cast<size_t>(i)] = true;
  }
  return true;
}

// Depth-first search that adds any free plate, lowest index first, and takes it back afterwards.
// Only sequences holding every plate are visited, so one blocked or untappable plate means no
// visits at all. Three plates with 2 locked by 0 give 012, 021 and 102.
void ForEachTappableSequence(const LevelShape& shape, const std::function<bool(const std::vector<int>&)>& visit) {
  const size_t n = shape.plates.size();
  std::vector<int> seq;
  std::vector<bool> used(n, false);
  bool go = true;
  std::function<void()> extend = [&] {
    if (!go) return;
    if (seq.size() == n) {
      // `visit` sees the working buffer, which changes once it returns, so it must copy a sequence
      // to keep it. Returning false ends the whole search.
      go = visit(seq);
      return;
    }
    for (size_t i = 0; i < n && go; ++i) {
      if (used[i] || shape.blocked[i] || !shape.tappable[i]) continue;
      bool free = true;
      for (int l : shape.locking[i]) free = free && used[static_cast<size_t>(l)];
      if (!free) continue;
      used[i] = true;
      seq.push_back(static_cast<int>(i));
      extend();
      seq.pop_back();
      used[i] = false;
    }
  };
  extend();
}

std::vector<Triangle2> Footprint(const LevelRun& run, int plate, bool folded) {
  return Footprint(*run.Plates()[static_cast<size_t>(plate)], folded);
}

// An edge inside the shape belongs to two triangles, a border edge to one. A square cut in two has
// five distinct edges; the diagonal is counted twice and the other four are returned.
std::vector<std::pair<Vec2, Vec2>> Outline(const std::vector<Triangle2>& footprint) {
  // Edges keyed by their ends on a fine grid, either way round.
  auto key = [](Vec2 a, Vec2 b) {
    // Rounding to 1/10000 lets edges match when the mesh repeats a corner under another index.
    auto q = [](Vec2 v) { return std::pair{std::lround(v.x * 1e4f), std::lround(v.y * 1e4f)}; };
    auto ka = q(a), kb = q(b);
    return ka < kb ? std::pair{ka, kb} : std::pair{kb, ka};
  };
  std::map<std::pair<std::pair<long, long>, std::pair<long, long>>, std::pair<int, std::pair<Vec2, Vec2>>> edges;
  for (const Triangle2& t : footprint)
    for (auto [a, b] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
      auto& e = edges[key(a, b)];
      ++e.first;
      e.second = {a, b};
    }
  std::vector<std::pair<Vec2, Vec2>> out;
  // Edges come out in key order, not as a walk around the shape.
  for (const auto& [k, e] : edges)
    if (e.first == 1) out.push_back(e.second);
  return out;
}

// The folded print is worked out from the transform, so nothing has to be played. Only meshes on
// the body node itself count, not those of its children, and a plate without a body gives an empty
// print.
std::vector<Triangle2> Footprint(const FoldPlateController& plate, bool folded) {
  std::vector<Triangle2> out;
  const FoldPlateController* p = &plate;
  SceneNode* body = p->BodyTransform.Get();
  if (!body) return out;
  Mat4 toWorld = body->LocalToWorldMatrix();
  if (folded) {
    // The body's pose at the end of a fold: the half-turn about its own z axis, in place.
    Mat4 parent = body->Parent() ? body->Parent()->LocalToWorldMatrix() : Mat4(1);
    // Position and scale are kept and only the rotation is replaced. The half-turn sends local x
    // to -x and keeps z, so a strip from 0 to 2 lands on -2 to 0.
    Mat4 local = glm::translate(Mat4(1), body->LocalPosition()) * glm::mat4_cast(EulerToQuat(Vec3(0, 0, -180))) *
                 glm::scale(Mat4(1), body->LocalScale());
    toWorld = parent * local;
  }
  for (MeshFilter* filter : body->GetComponents<MeshFilter>()) {
    const Mesh& mesh = filter->GetMesh();
    auto at = [&](uint32_t i) {
      Vec3 w = Vec3(toWorld * Vec4(mesh.positions[i], 1));
      return Vec2(w.x, w.z);
    };
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
      out.push_back({at(mesh.indices[i]), at(mesh.indices[i + 1]), at(mesh.indices[i + 2])});
  }
  return out;
}

// Sums over every pair of triangles, so where triangles of one print lie over each other the
// shared part counts more than once.
float OverlapArea(const std::vector<Triangle2>& a, const std::vector<Triangle2>& b) {
  float area = 0;
  for (const Triangle2& s : a)
    for (const Triangle2& t : b)
      if (auto poly = TriangleOverlap(s, t); poly.size() >= 3) area += Area(poly);
  return area;
}

// An estimate: each grid centre inside the overlap and under no cover adds step squared. With step
// 0.1, a 1 x 1 overlap half covered gives about 0.5. `step` must be above zero or the loops never
// advance, and an overlap thinner than half a step holds no centre and adds nothing.
float UncoveredOverlapArea(const std::vector<Triangle2>& a, const std::vector<Triangle2>& b,
                           const std::vector<const std::vector<Triangle2>*>& covers, float step) {
  float area = 0;
  for (const Triangle2& s : a)
    for (const Triangle2& t : b) {
      std::vector<Vec2> poly = TriangleOverlap(s, t);
      if (poly.size() < 3) continue;
      // Sample centres of a grid over the shared part; count those no later plate covers.
      Vec2 lo = poly.front(), hi = poly.front();
      for (Vec2 v : poly) lo = glm::min(lo, v), hi = glm::max(hi, v);
      std::vector<Triangle2> fan;
      // The overlap is convex, so a fan from its first corner fills it exactly.
      for (size_t i = 1; i + 1 < poly.size(); ++i) fan.push_back({poly[0], poly[i], poly[i + 1]});
      int open = 0;
      for (float z = lo.y + step / 2; z < hi.y; z += step)
        for (float x = lo.x + step / 2; x < hi.x; x += step) {
          Vec2 p(x, z);
          if (!Inside(fan, p)) continue;
          if (std::none_of(covers.begin(), covers.end(), [&](const std::vector<Triangle2>* c) { return Inside(*c, p); }))
            ++open;
        }
      area += static_cast<float>(open) * step * step;
    }
  return area;
}

// Writes the puzzle out in all eight turned and mirrored forms and keeps the smallest string.
// Copies of one puzzle produce the same eight strings, so their smallest agree as well. Plate
// names and the tappable flags are not part of the key.
std::string LayoutKey(const LevelRun& run, const LevelShape& shape, float grid) {
  // Footprints as they lie, about the middle of all of them.
  std::vector<std::vector<Triangle2>> prints;
  Vec2 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < shape.plates.size(); ++i) {
    prints.push_back(Footprint(run, static_cast<int>(i), false));
    for (const Triangle2& t : prints.back())
      for (Vec2 v : {t.a, t.b, t.c}) lo = glm::min(lo, v), hi = glm::max(hi, v);
  }
  // Measuring from the middle makes the key independent of where the puzzle lies.
  const Vec2 mid = (lo + hi) * 0.5f;
  std::string best;
  for (int k = 0; k < 8; ++k) {
    // Each plate as the sorted set of its corners on the grid.
    std::vector<std::string> corners(prints.size());
    for (size_t i = 0; i < prints.size(); ++i) {
      // A set, so corners shared by triangles count once and the order of the mesh's triangles
      // leaves no trace. With grid 0.5, x = 1.26 becomes 3.
      std::set<std::pair<long, long>> pts;
      for (const Triangle2& t : prints[i])
        for (Vec2 v : {t.a, t.b, t.c}) {
          Vec2 q = Symmetry(k, v - mid);
          pts.insert({std::lround(q.x / grid), std::lround(q.y / grid)});
        }
      std::ostringstream s;
      for (auto [x, z] : pts) s << x << ',' << z << ' ';
      corners[i] = s.str();
    }
    std::vector<int> byCorners(prints.size());
    for (size_t i = 0; i < byCorners.size(); ++i) byCorners[i] = static_cast<int>(i);
    std::stable_sort(byCorners.begin(), byCorners.end(), [&](int x, int y) { return corners[x] < corners[y]; });
    std::vector<int> canon(prints.size());
    // The inverse of `byCorners`: if that is {2, 0, 1}, plate 2 gets number 0, plate 0 gets 1 and
    // plate 1 gets 2. Locks and orders are written in these numbers, which do not depend on how
    // the level lists its plates.
    for (size_t r = 0; r < byCorners.size(); ++r) canon[static_cast<size_t>(byCorners[r])] = static_cast<int>(r);

    std::ostringstream key;
    for (int i : byCorners) {
      std::vector<int> locks;
      for (int l : shape.locking[static_cast<size_t>(i)]) locks.push_back(canon[static_cast<size_t>(l)]);
      std::sort(locks.begin(), locks.end());
      key << corners[static_cast<size_t>(i)] << "locks";
      for (int l : locks) key << ' ' << l;
      key << (shape.blocked[static_cast<size_t>(i)] ? " blocked" : "") << ";";
    }
    std::vector<int> anytime;
    for (int a : shape.anytime) anytime.push_back(canon[static_cast<size_t>(a)]);
    std::sort(anytime.begin(), anytime.end());
    key << "anytime";
    for (int a : anytime) key << ' ' << a;
    // A set again, so the sequence of accepted orders and exact repeats do not affect the key.
    std::set<std::string> orders;
    for (const OrderShape& o : shape.orders) {
      std::vector<std::pair<int, int>> rows;
      for (auto [plate, number] : o.rows) rows.emplace_back(plate < 0 ? -1 : canon[static_cast<size_t>(plate)], number);
      std::sort(rows.begin(), rows.end());
      std::ostringstream s;
      for (auto [plate, number] : rows) s << plate << ':' << number << ' ';
      orders.insert(s.str());
    }
    for (const std::string& o : orders) key << "|" << o;
    // `best` is empty only on the first pass, because each key holds at least the word "anytime".
    if (best.empty() || key.str() < best) best = key.str();
  }
  return best;
}

}  // namespace crease::authoring
