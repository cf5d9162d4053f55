#include "level_design.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace crease::levelgen {
namespace {

using assetgen::Rng;

constexpr int kMaxSideDepth = 7;

// The curve along the default order: a couple of flaps first, then more flaps, numbers
// shared by flaps that never touch, locking flaps, puzzles with two independent corners
// that may be solved in several orders, and last a tab riding on a flap that another flap
// tucks in.
const TierRule kTiers[] = {
    // flaps  depth  orders  shared anytime locks tab
    {2, 2, 8, 1, 1, false, false, 0, TabKind::None},
    {3, 3, 8, 1, 1, false, false, 0, TabKind::None},
    {3, 4, 9, 1, 1, true, true, 0, TabKind::None},
    {4, 5, 9, 1, 2, true, true, 1, TabKind::None},
    {5, 6, 10, 2, 4, false, true, 1, TabKind::FoldLine},
    {6, 7, 10, 1, 5, false, true, 2, TabKind::Plate},
    {7, 8, 10, 2, 6, false, true, 2, TabKind::Plate},
};
constexpr int kTabWidth = 2;

// Distance of a cell from a flap's edge (0 on the edge row) and its place along the edge.
int Inward(const Flap& f, Cell c) {
  switch (f.edge) {
    case Edge::Left: return c.x;
    case Edge::Right: return kCells - 1 - c.x;
    case Edge::Top: return kCells - 1 - c.z;
    case Edge::Bottom: return c.z;
  }
  return 0;
}
int Along(const Flap& f, Cell c) { return f.edge == Edge::Left || f.edge == Edge::Right ? c.z : c.x; }

// The flap or tab on top of a cell after folding in `pos` order (pos[f]: place of flap f).
// The tab lies just above its carrier's back: over every flap folded before the carrier,
// under every flap folded after it.
int TopAfter(const LevelPlan& plan, const std::vector<int>& coverers, const std::vector<int>& pos, Cell c) {
  int best = -1;
  for (int f : coverers)
    if (best < 0 || pos[f] > pos[best]) best = f;
  if (plan.tab.carrier >= 0) {
    const int carrier = plan.tab.carrier;
    const bool tucked = pos[carrier] < pos[plan.tab.follow];
    if (TabCovers(plan, tucked, c) && (best < 0 || pos[best] <= pos[carrier])) return kTabOnTop;
  }
  return best;
}

struct Analysis {
  std::vector<std::vector<int>> coverers;  // per cell
  std::vector<std::set<int>> before;       // before[y]: flaps that must be folded before y
  std::vector<int> shown;                  // cells where each flap is on top
  int tabShown = 0;                        // cells where the tucked tab is on top
};

Analysis Analyse(const LevelPlan& plan) {
  const int n = static_cast<int>(plan.flaps.size());
  Analysis a;
  a.coverers.resize(kCells * kCells);
  a.before.resize(n);
  a.shown.assign(n, 0);
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x)
      for (int i = 0; i < n; ++i)
        if (Covers(plan.flaps[i], {x, z})) a.coverers[x + z * kCells].push_back(i);
  for (int c = 0; c < kCells * kCells; ++c) {
    int t = plan.top[c];
    if (t == kTabOnTop) {
      // The tab shows: nothing but its carrier may be folded after the carrier here.
      ++a.tabShown;
      t = plan.tab.carrier;
      if (t < 0) continue;  // a picture that counts on a missing tab; CheckPlan says so
    } else if (t < 0) {
      continue;
    } else {
      ++a.shown[t];
    }
    for (int other : a.coverers[c])
      if (other != t) a.before[t].insert(other);
  }
  // The tab tucks only when its follower folds after its carrier.
  if (plan.tab.carrier >= 0) a.before[plan.tab.follow].insert(plan.tab.carrier);
  return a;
}

bool HasEdge(const Analysis& a, int x, int y) { return a.before[y].count(x) || a.before[x].count(y); }

bool Tappable(const LevelPlan& plan, const std::vector<int>& seq) {
  std::vector<int> pos(plan.flaps.size());
  for (size_t i = 0; i < seq.size(); ++i) pos[seq[i]] = static_cast<int>(i);
  for (size_t p = 0; p < plan.flaps.size(); ++p)
    for (int l : plan.flaps[p].locking)
      if (pos[l] > pos[p]) return false;
  return true;
}

bool ShowsIntended(const LevelPlan& plan, const Analysis& a, const std::vector<int>& seq) {
  std::vector<int> pos(plan.flaps.size());
  for (size_t i = 0; i < seq.size(); ++i) pos[seq[i]] = static_cast<int>(i);
  for (int c = 0; c < kCells * kCells; ++c)
    if (TopAfter(plan, a.coverers[c], pos, {c % kCells, c / kCells}) != plan.top[c]) return false;
  return true;
}

bool AnyOrderAccepts(const LevelPlan& plan, const std::vector<int>& seq) {
  for (const OrderRows& o : plan.orders)
    if (OrderAccepts(o, plan.anytime, seq)) return true;
  return false;
}

// Every fold sequence that shows the picture, in lexicographic order.
std::vector<std::vector<int>> Extensions(const LevelPlan& plan, const Analysis& a) {
  std::vector<int> seq(plan.flaps.size());
  std::iota(seq.begin(), seq.end(), 0);
  std::vector<std::vector<int>> out;
  do {
    if (ShowsIntended(plan, a, seq)) out.push_back(seq);
  } while (std::next_permutation(seq.begin(), seq.end()));
  return out;
}

// Covers the sequences that show the picture with as few accepted orders as the greedy way
// finds: each uncovered sequence becomes an order whose neighbouring flaps share a number
// wherever they never constrain one another.
void BuildOrders(LevelPlan& plan, const Analysis& a, const std::vector<std::vector<int>>& ext) {
  plan.orders.clear();
  std::vector<bool> covered(ext.size(), false);
  for (size_t s = 0; s < ext.size(); ++s) {
    if (covered[s]) continue;
    std::vector<std::vector<int>> groups;
    for (int f : ext[s]) {
      if (std::find(plan.anytime.begin(), plan.anytime.end(), f) != plan.anytime.end()) continue;
      bool join = !groups.empty();
      if (join)
        for (int g : groups.back()) join = join && !HasEdge(a, g, f);
      if (join)
        groups.back().push_back(f);
      else
        groups.push_back({f});
    }
    OrderRows o;
    for (size_t g = 0; g < groups.size(); ++g) {
      std::vector<int> members = groups[g];
      std::sort(members.begin(), members.end());
      for (int f : members) o.rows.emplace_back(f, static_cast<int>(g) + 1);
    }
    plan.orders.push_back(o);
    for (size_t t = s; t < ext.size(); ++t)
      if (!covered[t] && OrderAccepts(o, plan.anytime, ext[t])) covered[t] = true;
  }
}

void AssignLayers(LevelPlan& plan) {
  std::vector<std::vector<int>> layers;
  for (int f : plan.intended) {
    size_t l = 0;
    for (; l < layers.size(); ++l) {
      bool clash = false;
      for (int g : layers[l])
        for (int c = 0; c < kCells * kCells && !clash; ++c)
          clash = Covers(plan.flaps[f], {c % kCells, c / kCells}) && Covers(plan.flaps[g], {c % kCells, c / kCells});
      if (!clash) break;
    }
    if (l == layers.size()) layers.emplace_back();
    layers[l].push_back(f);
    plan.flaps[f].layer = static_cast<int>(l) + 1;
  }
  plan.layers = static_cast<int>(layers.size());
}

bool DrawOnce(LevelPlan& plan, const TierRule& rule, Rng& rng) {
  const int n = rng.Int(rule.minFlaps, rule.maxFlaps);
  std::array<int, 4> perEdge{};
  for (int i = 0; i < n; ++i) {
    int e;
    do e = rng.Int(0, 3);
    while (perEdge[e] >= 3);
    ++perEdge[e];
  }
  plan.flaps.clear();
  for (int e = 0; e < 4; ++e) {
    const int k = perEdge[e];
    if (k == 0) continue;
    // Cut the edge into k spans of at least three cells.
    std::vector<int> cuts{0};
    int left = kCells;
    for (int s = 0; s < k - 1; ++s) {
      int room = left - 3 * (k - 1 - s);
      int len = rng.Int(3, room);
      cuts.push_back(cuts.back() + len);
      left -= len;
    }
    cuts.push_back(kCells);
    for (int s = 0; s < k; ++s) {
      Flap f;
      f.edge = static_cast<Edge>(e);
      f.from = cuts[s];
      f.to = cuts[s + 1];
      // Now and then a flap leaves a cell of the edge free at one end.
      if (f.to - f.from >= 5 && rng.Int(0, 3) == 0) {
        if (rng.Int(0, 1))
          ++f.from;
        else
          --f.to;
      }
      // Side flaps stay shallower: the puzzle is taller than wide on a phone held upright.
      const bool side = f.edge == Edge::Left || f.edge == Edge::Right;
      f.depth = rng.Int(3, side ? std::min(rule.maxDepth, kMaxSideDepth) : rule.maxDepth);
      plan.flaps.push_back(f);
    }
  }
  for (int i = 0; i < n; ++i) plan.flaps[i].name = std::string(1, static_cast<char>('A' + i));

  plan.intended.resize(n);
  std::iota(plan.intended.begin(), plan.intended.end(), 0);
  for (int i = n - 1; i > 0; --i) std::swap(plan.intended[i], plan.intended[rng.Int(0, i)]);

  std::vector<int> pos(n);
  for (int i = 0; i < n; ++i) pos[plan.intended[i]] = i;

  plan.tab = Tab{};
  if (rule.tab != TabKind::None) {
    // The tab needs a carrier with room for it beyond the outer edge on screen, some of the
    // carrier's own picture left beside it, and a flap folded later to tuck it.
    std::vector<int> carriers;
    for (int f = 0; f < n; ++f) {
      const Flap& fl = plan.flaps[f];
      const bool side = fl.edge == Edge::Left || fl.edge == Edge::Right;
      const int room = side ? std::min(rule.maxDepth, kMaxSideDepth) : rule.maxDepth;
      if (fl.depth >= kTabWidth + 2 && fl.depth + kTabWidth <= room && pos[f] < n - 1) carriers.push_back(f);
    }
    if (carriers.empty()) return false;
    plan.tab.carrier = carriers[rng.Int(0, static_cast<int>(carriers.size()) - 1)];
    plan.tab.width = kTabWidth;
    plan.tab.kind = rule.tab;
    const int later = rng.Int(pos[plan.tab.carrier] + 1, n - 1);
    plan.tab.follow = plan.intended[later];
  }

  {
    std::vector<std::vector<int>> coverers(kCells * kCells);
    for (int c = 0; c < kCells * kCells; ++c)
      for (int f = 0; f < n; ++f)
        if (Covers(plan.flaps[f], {c % kCells, c / kCells})) coverers[c].push_back(f);
    for (int c = 0; c < kCells * kCells; ++c) plan.top[c] = TopAfter(plan, coverers[c], pos, {c % kCells, c / kCells});
  }

  Analysis a = Analyse(plan);
  for (int f = 0; f < n; ++f)
    if (a.shown[f] < 3) return false;  // a flap whose picture hardly shows is no puzzle piece
  if (plan.tab.carrier >= 0 && a.tabShown < 3) return false;

  plan.anytime.clear();
  for (int f = 0; f < n; ++f) {
    bool isolated = a.before[f].empty();
    for (int g = 0; g < n && isolated; ++g) isolated = !a.before[g].count(f);
    if (isolated) plan.anytime.push_back(f);
  }
  if (!rule.allowAnytime && !plan.anytime.empty()) return false;
  if (static_cast<int>(plan.anytime.size()) * 3 > n) return false;

  auto ext = Extensions(plan, a);
  BuildOrders(plan, a, ext);
  const int orders = static_cast<int>(plan.orders.size());
  if (orders < rule.minOrders || orders > rule.maxOrders) return false;
  if (rule.sharedNumbers) {
    bool shared = false;
    for (const OrderRows& o : plan.orders)
      for (size_t r = 1; r < o.rows.size(); ++r) shared = shared || o.rows[r].second == o.rows[r - 1].second;
    if (!shared) return false;
  }

  // Locks only repeat what the picture already demands, so they take away wrong orders and
  // never a right one; the lock shows the player where to start.
  std::vector<int> candidates;
  for (int f = 0; f < n; ++f)
    if (!a.before[f].empty()) candidates.push_back(f);
  for (int l = 0; l < rule.locks && !candidates.empty(); ++l) {
    int pick = rng.Int(0, static_cast<int>(candidates.size()) - 1);
    int f = candidates[pick];
    candidates.erase(candidates.begin() + pick);
    std::vector<int> pre(a.before[f].begin(), a.before[f].end());
    plan.flaps[f].locking.push_back(pre[rng.Int(0, static_cast<int>(pre.size()) - 1)]);
    if (pre.size() > 1 && rng.Int(0, 2) == 0) {
      int second = pre[rng.Int(0, static_cast<int>(pre.size()) - 1)];
      if (second != plan.flaps[f].locking.front()) plan.flaps[f].locking.push_back(second);
    }
  }
  // Locks must leave the player a wrong way to go: a puzzle whose every tappable sequence is
  // right has nothing to solve.
  bool wrongLeft = false;
  std::vector<int> seq(n);
  std::iota(seq.begin(), seq.end(), 0);
  do wrongLeft = Tappable(plan, seq) && !ShowsIntended(plan, a, seq);
  while (!wrongLeft && std::next_permutation(seq.begin(), seq.end()));
  if (!wrongLeft) return false;
  AssignLayers(plan);
  return CheckPlan(plan).empty();
}

}  // namespace

const TierRule& RuleForTier(int tier) {
  tier = std::clamp(tier, 0, TierCount() - 1);
  return kTiers[tier];
}

int TierCount() { return static_cast<int>(sizeof(kTiers) / sizeof(kTiers[0])); }

bool TabCovers(const LevelPlan& plan, bool tucked, Cell c) {
  if (plan.tab.carrier < 0) return false;
  const Flap& f = plan.flaps[plan.tab.carrier];
  const int along = Along(f, c), in = Inward(f, c);
  if (along < f.from || along >= f.to) return false;
  return tucked ? in >= f.depth - plan.tab.width && in < f.depth : in >= f.depth && in < f.depth + plan.tab.width;
}

bool Covers(const Flap& f, Cell c) {
  // Along the edge the span runs with the axis (left/right edges: z from the bottom;
  // top/bottom edges: x from the left); the depth runs inwards from the edge.
  switch (f.edge) {
    case Edge::Left: return c.z >= f.from && c.z < f.to && c.x < f.depth;
    case Edge::Right: return c.z >= f.from && c.z < f.to && c.x >= kCells - f.depth;
    case Edge::Top: return c.x >= f.from && c.x < f.to && c.z >= kCells - f.depth;
    case Edge::Bottom: return c.x >= f.from && c.x < f.to && c.z < f.depth;
  }
  return false;
}

bool DesignLevel(const std::string& name, int tier, uint64_t seed, LevelPlan& out) {
  return DesignLevel(name, tier, seed, out, [](const LevelPlan&) { return true; });
}

bool DesignLevel(const std::string& name, int tier, uint64_t seed, LevelPlan& out,
                 const std::function<bool(const LevelPlan&)>& acceptable) {
  const TierRule& rule = RuleForTier(tier);
  Rng rng = Rng::For(seed, name);
  for (int attempt = 0; attempt < 2000; ++attempt) {
    LevelPlan plan;
    plan.name = name;
    plan.tier = tier;
    plan.seed = seed;
    if (DrawOnce(plan, rule, rng) && acceptable(plan)) {
      out = std::move(plan);
      return true;
    }
  }
  return false;
}

std::string LayoutKey(const LevelPlan& plan) {
  // The eight symmetries of the square grid, on cell coordinates; -1 and kCells stand for
  // the outside next to an edge, so a hinge edge maps with its flap.
  auto map = [](int g, int x, int z) {
    const int m = kCells - 1;
    const int a = (g & 1) ? m - x : x, b = (g & 2) ? m - z : z;
    return (g & 4) ? std::pair{b, a} : std::pair{a, b};
  };
  auto hingeOutside = [](const Flap& f) {
    const int mid = (f.from + f.to) / 2;
    switch (f.edge) {
      case Edge::Left: return std::pair{-1, mid};
      case Edge::Right: return std::pair{kCells, mid};
      case Edge::Top: return std::pair{mid, kCells};
      case Edge::Bottom: return std::pair{mid, -1};
    }
    return std::pair{0, 0};
  };
  std::string best;
  for (int g = 0; g < 8; ++g) {
    std::vector<std::string> flaps;
    for (size_t i = 0; i < plan.flaps.size(); ++i) {
      const Flap& f = plan.flaps[i];
      int x0 = kCells, z0 = kCells, x1 = -1, z1 = -1;
      for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x)
          if (Covers(f, {x, z})) {
            auto [mx, mz] = map(g, x, z);
            x0 = std::min(x0, mx), z0 = std::min(z0, mz), x1 = std::max(x1, mx), z1 = std::max(z1, mz);
          }
      auto [hx, hz] = hingeOutside(f);
      auto [ex, ez] = map(g, hx, hz);
      const char side = ex < 0 ? 'L' : ex >= kCells ? 'R' : ez < 0 ? 'B' : 'T';
      std::string t = std::string(1, side) + std::to_string(x0) + "," + std::to_string(z0) + "-" + std::to_string(x1) + "," +
                      std::to_string(z1);
      if (plan.tab.carrier == static_cast<int>(i)) t += "+tab" + std::to_string(plan.tab.width);
      flaps.push_back(t);
    }
    std::sort(flaps.begin(), flaps.end());
    std::string key;
    for (const std::string& t : flaps) key += t + " ";
    if (best.empty() || key < best) best = key;
  }
  return best;
}

bool OrderAccepts(const OrderRows& order, const std::vector<int>& anytime, const std::vector<int>& history) {
  const auto& rows = order.rows;
  if (rows.empty()) return false;
  auto groupSize = [&](int number) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](auto& r) { return r.second == number; }));
  };
  int current = rows.back().second;
  int size = groupSize(current);
  int matched = 0;
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    int p = *it;
    if (std::find(anytime.begin(), anytime.end(), p) != anytime.end()) continue;
    bool found = false;
    for (auto r = rows.rbegin(); r != rows.rend() && !found; ++r) found = r->first == p && r->second == current;
    if (!found) return current <= 0;
    if (++matched == size) {
      --current;
      size = groupSize(current);
      matched = 0;
    }
    if (current <= 0) break;
  }
  return current <= 0;
}

std::string CheckPlan(const LevelPlan& plan) {
  const int n = static_cast<int>(plan.flaps.size());
  if (n < 1 || n > 9) return "flap count out of range";
  if (plan.tab.carrier >= 0 && (plan.tab.carrier >= n || plan.tab.follow < 0 || plan.tab.follow >= n ||
                                plan.tab.follow == plan.tab.carrier || plan.tab.width < 1 ||
                                plan.tab.kind == TabKind::None))
    return "tab has no carrier and follower of its own";
  Analysis a = Analyse(plan);
  for (int f = 0; f < n; ++f)
    if (a.shown[f] == 0) return "flap " + plan.flaps[f].name + " never shows";
  if (plan.tab.carrier < 0 && a.tabShown > 0) return "the picture shows a tab the level does not have";
  if (plan.tab.carrier >= 0 && a.tabShown == 0) return "tab never shows";
  for (const OrderRows& o : plan.orders) {
    std::vector<int> seen(n, 0);
    int last = 0;
    for (auto& [f, number] : o.rows) {
      if (number != last && number != last + 1) return "order numbers have a gap";
      last = number;
      ++seen[f];
    }
    for (int f = 0; f < n; ++f) {
      bool exempt = std::find(plan.anytime.begin(), plan.anytime.end(), f) != plan.anytime.end();
      if (seen[f] != (exempt ? 0 : 1)) return "flap " + plan.flaps[f].name + " is not listed exactly once";
    }
  }
  if (!Tappable(plan, plan.intended) || !AnyOrderAccepts(plan, plan.intended)) return "intended sequence is refused";
  std::vector<int> seq(n);
  std::iota(seq.begin(), seq.end(), 0);
  do {
    if (!Tappable(plan, seq)) continue;
    bool shows = ShowsIntended(plan, a, seq);
    if (shows != AnyOrderAccepts(plan, seq)) {
      std::string s;
      for (int f : seq) s += plan.flaps[f].name;
      return std::string(shows ? "picture right but refused: " : "picture wrong but accepted: ") + s;
    }
  } while (std::next_permutation(seq.begin(), seq.end()));
  return "";
}

}  // namespace crease::levelgen
