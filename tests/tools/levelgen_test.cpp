// The level generator: a fresh run reproduces the committed levels, pictures and tables; the
// design check catches the faults a hand edit or a generator change would bring; the curve
// along the default order grows as the docs say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "data/config_game.h"
#include "level_art.h"
#include "level_design.h"
#include "level_generator.h"
#include "level_scene.h"
#include "level_subjects.h"

namespace crease {
namespace {

namespace fs = std::filesystem;
using namespace levelgen;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct FreshRun {
  std::vector<assetgen::GeneratedFile> files;
  GenerateReport report;
};

const FreshRun& Fresh() {
  static const FreshRun run = [] {
    FreshRun r;
    EXPECT_TRUE(GenerateLevels(GenerateOptions{}, r.files, &r.report));
    return r;
  }();
  return run;
}

const LevelPlan& PlanOf(const std::string& name) {
  for (const LevelPlan& p : Fresh().report.plans)
    if (p.name == name) return p;
  static LevelPlan none;
  ADD_FAILURE() << "no plan for " << name;
  return none;
}

TEST(LevelGen, FreshRunReproducesEveryCommittedLevelPictureAndTableAndLeavesNoStaleLevel) {
  std::set<std::string> generated;
  std::vector<std::string> differing;
  for (const auto& f : Fresh().files) {
    generated.insert(f.path);
    if (ReadFile(fs::path(CREASE_CONTENT_DIR) / f.path) != f.bytes) differing.push_back(f.path);
  }
  EXPECT_TRUE(differing.empty()) << differing.size() << " files differ from a fresh run, first: "
                                 << (differing.empty() ? "" : differing.front()) << " (run the 'levels' target and commit)";
  // Levels made by hand are the author's, not the generator's.
  for (const std::string& name : HandMadeLevels()) {
    generated.insert("Scenes/" + name + ".json");
    generated.insert(AtlasPath(name) + ".png");
  }
  std::vector<std::string> stale;
  for (const auto& e : fs::directory_iterator(fs::path(CREASE_CONTENT_DIR) / "Sprites/Levels")) {
    std::string rel = "Sprites/Levels/" + e.path().filename().string();
    if (!generated.count(rel)) stale.push_back(rel);
  }
  // Level scenes are named by digits or as theme run levels; the game's other scenes are not.
  const std::regex levelName(R"(([0-9]+|Theme[0-9]+_[0-9]+)\.json)");
  for (const auto& e : fs::directory_iterator(fs::path(CREASE_CONTENT_DIR) / "Scenes")) {
    std::string file = e.path().filename().string();
    if (std::regex_match(file, levelName) && !generated.count("Scenes/" + file)) stale.push_back("Scenes/" + file);
  }
  EXPECT_TRUE(stale.empty()) << "not made by the generator: " << (stale.empty() ? "" : stale.front());
}

TEST(LevelGen, WritesOneLevelPerDistinctOrderNameAndPerThemeRunName) {
  std::set<std::string> expected;
  for (const std::string& n : ConfigGame::DefaultLevelOrderList())
    if (n != "LevelComingSoon") expected.insert(n);
  EXPECT_EQ(expected.size(), 169u);
  for (const ThemeRow& t : Themes()) expected.insert(t.run.begin(), t.run.end());
  std::set<std::string> planned;
  for (const LevelPlan& p : Fresh().report.plans) EXPECT_TRUE(planned.insert(p.name).second) << "twice: " << p.name;
  for (const std::string& name : HandMadeLevels()) EXPECT_TRUE(planned.insert(name).second) << "made by hand and generated: " << name;
  EXPECT_EQ(planned, expected);
}

// A level made by hand is designed but not written, and the levels after it come out as the
// whole run makes them.
TEST(LevelGen, AHandMadeLevelIsLeftAloneAndTheLevelsAfterItStayTheSame) {
  GenerateOptions options;
  options.only = {"1", "3"};
  options.handMade = {"1"};
  std::vector<assetgen::GeneratedFile> files;
  ASSERT_TRUE(GenerateLevels(options, files));
  std::set<std::string> paths;
  for (const auto& f : files) {
    paths.insert(f.path);
    for (const auto& whole : Fresh().files) {
      if (whole.path == f.path) {
        EXPECT_EQ(whole.bytes, f.bytes) << f.path;
      }
    }
  }
  EXPECT_FALSE(paths.count("Scenes/1.json"));
  EXPECT_FALSE(paths.count(AtlasPath("1") + ".png"));
  EXPECT_TRUE(paths.count("Scenes/3.json"));
}

// The check the game runs, on the worked example of a puzzle with a shared number and an
// exempt plate: A 1, B 2, C 2, D 3, E anytime (indices 0..4).
TEST(LevelGen, OrderModelAgreesWithTheGamesCheckOnTheWorkedExample) {
  OrderRows rows{{{0, 1}, {1, 2}, {2, 2}, {3, 3}}};
  const std::vector<int> anytime{4};
  struct Case {
    std::vector<int> history;
    bool accepted;
  } cases[] = {
      {{0, 2, 4, 1, 3}, true},   // A C E B D
      {{0, 1, 2, 3, 4}, true},   // the exempt plate may come last
      {{0, 3, 1, 2}, false},     // D is not last
      {{2, 0, 1, 3}, false},     // A breaks the shared pair
      {{4, 1, 2, 0, 3}, false},  // A after the pair
  };
  for (const Case& c : cases) EXPECT_EQ(OrderAccepts(rows, anytime, c.history), c.accepted);
  EXPECT_FALSE(OrderAccepts(OrderRows{}, anytime, {0, 1}));
}

// Mutations of a sound plan that a hand edit could make; the check must name each one.
TEST(LevelGen, DesignCheckCatchesOrdersAndLocksThatDisagreeWithThePicture) {
  const LevelPlan& sound = PlanOf("11");
  ASSERT_EQ(CheckPlan(sound), "");
  ASSERT_GE(sound.flaps.size(), 3u);
  const int first = sound.intended.front(), last = sound.intended.back();
  struct Mutation {
    const char* what;
    std::function<void(LevelPlan&)> apply;
    const char* expect;
  } mutations[] = {
      {"every order dropped", [](LevelPlan& p) { p.orders.clear(); }, "refused"},
      {"first and last numbers swapped",
       [&](LevelPlan& p) {
         for (auto& o : p.orders)
           for (auto& r : o.rows) r.first = r.first == first ? last : r.first == last ? first : r.first;
       },
       ""},
      {"the first flap locked behind the last", [&](LevelPlan& p) { p.flaps[first].locking = {last}; }, "refused"},
      {"a flap left out of the rows",
       [&](LevelPlan& p) {
         for (auto& o : p.orders)
           o.rows.erase(std::remove_if(o.rows.begin(), o.rows.end(), [&](auto& r) { return r.first == last; }), o.rows.end());
       },
       "listed"},
  };
  for (const Mutation& m : mutations) {
    SCOPED_TRACE(m.what);
    LevelPlan broken = sound;
    m.apply(broken);
    std::string fault = CheckPlan(broken);
    EXPECT_NE(fault, "");
    EXPECT_NE(fault.find(m.expect), std::string::npos) << fault;
  }
}

// A tab tucks in only when its follower folds after its carrier, so every tab level refuses the
// intended sequence with the follower moved just before the carrier, and a plan whose picture
// counts on the tab no longer checks once the tab is taken away.
TEST(LevelGen, TabLevelsRefuseTheFollowerBeforeTheCarrierAndNeedTheirTab) {
  int tabs = 0;
  for (const LevelPlan& p : Fresh().report.plans) {
    if (p.tab.carrier < 0) continue;
    SCOPED_TRACE(p.name);
    ++tabs;
    const Flap& carrier = p.flaps[p.tab.carrier];
    int tucked = 0, out = 0;
    for (int z = 0; z < kCells; ++z)
      for (int x = 0; x < kCells; ++x) {
        const bool in = TabCovers(p, true, {x, z}), beyond = TabCovers(p, false, {x, z});
        EXPECT_FALSE(in && beyond);
        if (in) {
          EXPECT_TRUE(Covers(carrier, {x, z}));
        }
        if (beyond) {
          EXPECT_FALSE(Covers(carrier, {x, z}));
        }
        tucked += in;
        out += beyond;
      }
    EXPECT_EQ(tucked, (carrier.to - carrier.from) * p.tab.width);
    EXPECT_EQ(out, tucked);

    std::vector<int> early = p.intended;
    early.erase(std::find(early.begin(), early.end(), p.tab.follow));
    early.insert(std::find(early.begin(), early.end(), p.tab.carrier), p.tab.follow);
    for (const OrderRows& o : p.orders) EXPECT_FALSE(OrderAccepts(o, p.anytime, early));

    LevelPlan untabbed = p;
    untabbed.tab = Tab{};
    EXPECT_EQ(CheckPlan(untabbed), "the picture shows a tab the level does not have");
    LevelPlan kindless = p;
    kindless.tab.kind = TabKind::None;
    EXPECT_EQ(CheckPlan(kindless), "tab has no carrier and follower of its own");
    LevelPlan selfTucked = p;
    selfTucked.tab.follow = selfTucked.tab.carrier;
    EXPECT_EQ(CheckPlan(selfTucked), "tab has no carrier and follower of its own");
  }
  EXPECT_GT(tabs, 40);
}

TEST(LevelGen, SameSeedSameLevelAnotherSeedAnotherLevel) {
  LevelPlan a, b, c;
  ASSERT_TRUE(DesignLevel("42", 4, kDefaultSeed, a));
  ASSERT_TRUE(DesignLevel("42", 4, kDefaultSeed, b));
  ASSERT_TRUE(DesignLevel("42", 4, kDefaultSeed + 1, c));
  auto key = [](const LevelPlan& p) {
    std::string s;
    for (const Flap& f : p.flaps) s += std::to_string(int(f.edge)) + ":" + std::to_string(f.from) + "-" + std::to_string(f.to) + "/" + std::to_string(f.depth) + " ";
    return s;
  };
  EXPECT_EQ(key(a), key(b));
  EXPECT_NE(key(a), key(c));
}

TEST(LevelGen, DifficultyGrowsAlongTheDefaultOrder) {
  const auto names = LevelNames();
  int lastTier = 0;
  size_t position = 0;
  for (const std::string& n : ConfigGame::DefaultLevelOrderList()) {
    auto it = std::find_if(names.begin(), names.end(), [&](auto& e) { return e.first == n; });
    if (it == names.end() || static_cast<size_t>(it - names.begin()) != position) continue;  // repeats
    EXPECT_GE(it->second, lastTier) << n;
    lastTier = it->second;
    ++position;
  }
  for (const char* first : {"1", "3", "116"}) {
    const LevelPlan& p = PlanOf(first);
    EXPECT_EQ(p.flaps.size(), 2u) << first;
    EXPECT_EQ(p.orders.size(), 1u) << first;
  }
  // What the later levels bring, counted over each tier.
  std::vector<int> locks(TierCount()), several(TierCount()), shared(TierCount()), most(TierCount()), tabs(TierCount());
  for (const LevelPlan& p : Fresh().report.plans) {
    tabs[p.tier] += p.tab.carrier >= 0;
    for (const Flap& f : p.flaps) locks[p.tier] += !f.locking.empty();
    several[p.tier] += p.orders.size() > 1;
    for (const OrderRows& o : p.orders)
      for (size_t r = 1; r < o.rows.size(); ++r) shared[p.tier] += o.rows[r].second == o.rows[r - 1].second;
    most[p.tier] = std::max(most[p.tier], static_cast<int>(p.flaps.size()));
  }
  EXPECT_EQ(locks[0] + locks[1] + locks[2], 0);
  EXPECT_EQ(several[0] + several[1] + several[2], 0);
  EXPECT_GT(shared[2], 0);
  for (int t = 3; t < TierCount(); ++t) EXPECT_GT(locks[t], 0) << t;
  for (int t = 4; t < TierCount(); ++t) EXPECT_GT(several[t], 0) << t;
  for (int t = 1; t < TierCount(); ++t) EXPECT_GE(most[t], most[t - 1]) << t;
  EXPECT_EQ(most.back(), 8);
  for (int t = 0; t < TierCount(); ++t) EXPECT_EQ(tabs[t] > 0, t >= 4) << t;
  // Fold-line tabs come first, plate tabs after them.
  for (const LevelPlan& p : Fresh().report.plans) {
    if (p.tab.carrier >= 0) {
      EXPECT_EQ(p.tab.kind, p.tier == 4 ? TabKind::FoldLine : TabKind::Plate) << p.name;
    }
  }
}

// Subjects along the default order: every subject shows before any comes back, none comes back
// within twelve new levels (the generator keeps them further apart still), and a theme run's
// pictures differ from each other and from the levels around the point it opens.
TEST(LevelGen, PicturesDrawSixtySubjectsThatNeverComeBackWithinTwelveNewLevels) {
  const auto& plans = Fresh().report.plans;
  const auto names = LevelNames();
  ASSERT_EQ(plans.size(), names.size());
  std::set<int> all;
  std::vector<int> order;
  for (size_t i = 0; i < plans.size(); ++i) {
    ASSERT_EQ(plans[i].name, names[i].first);
    ASSERT_GE(plans[i].subject, 0);
    EXPECT_EQ(MotifName(plans[i]), SubjectName(plans[i].subject)) << plans[i].name;
    all.insert(plans[i].subject);
  }
  EXPECT_GE(SubjectCount(), 60);
  EXPECT_EQ(static_cast<int>(all.size()), SubjectCount()) << "every subject is shown somewhere";
  const size_t distinct = 169;
  for (size_t p = 0; p < distinct; ++p) order.push_back(plans[p].subject);
  for (size_t p = 0; p < distinct; ++p)
    for (size_t q = p + 1; q < std::min(distinct, p + 12); ++q)
      EXPECT_NE(order[p], order[q]) << "levels " << p + 1 << " and " << q + 1 << " show " << SubjectName(order[p]);
  EXPECT_EQ(std::set<int>(order.begin(), order.begin() + SubjectCount()).size(), static_cast<size_t>(SubjectCount()));
  for (const ThemeRow& t : Themes()) {
    if (t.run.empty()) continue;
    std::set<int> run;
    for (const std::string& n : t.run) run.insert(PlanOf(n).subject);
    EXPECT_EQ(run.size(), t.run.size()) << "theme " << t.themeId;
    const int at = t.levelId - 1;
    for (int p = std::max(0, at - 6); p <= std::min(static_cast<int>(distinct) - 1, at + 6); ++p)
      EXPECT_FALSE(run.count(order[p])) << "theme " << t.themeId << " repeats the picture of level " << p + 1;
  }
}

// Each scene grows along the order: its richer versions add to it.
TEST(LevelGen, EverySubjectDrawsMoreAtHigherRichness) {
  for (int s = 0; s < SubjectCount(); ++s) {
    std::vector<std::vector<uint8_t>> versions;
    for (int richness = 0; richness <= 2; ++richness) {
      assetgen::Canvas c(96, 96);
      c.SetView(0.96, {0, 0});
      assetgen::Rng rng(7);
      PaintSubject(s, c, rng, richness);
      versions.push_back(c.Rgba8());
    }
    EXPECT_NE(versions[0], versions[2]) << SubjectName(s);
  }
  for (int t = 1; t < TierCount(); ++t) EXPECT_GE(RichnessForTier(t), RichnessForTier(t - 1));
  EXPECT_EQ(RichnessForTier(0), 0);
  EXPECT_EQ(RichnessForTier(TierCount() - 1), 2);
}

// A level is no near copy of another: the same plates seen in a mirror or turned a quarter is
// the same puzzle.
TEST(LevelGen, NoTwoLevelsShareAPlateLayoutUpToMirrorAndQuarterTurn) {
  std::map<std::string, std::string> seen;
  for (const LevelPlan& p : Fresh().report.plans) {
    auto [it, fresh] = seen.emplace(LayoutKey(p), p.name);
    EXPECT_TRUE(fresh) << p.name << " has the layout of " << it->second;
  }
  const LevelPlan& base = PlanOf("28");
  auto mirrored = [](LevelPlan p) {  // left and right swapped
    for (Flap& f : p.flaps)
      if (f.edge == Edge::Left || f.edge == Edge::Right) {
        f.edge = f.edge == Edge::Left ? Edge::Right : Edge::Left;
      } else {
        std::tie(f.from, f.to) = std::pair{kCells - f.to, kCells - f.from};
      }
    return p;
  };
  auto turned = [](LevelPlan p) {  // a quarter turn: (x, z) to (z, 11 - x)
    for (Flap& f : p.flaps) {
      switch (f.edge) {
        case Edge::Left: f.edge = Edge::Top; break;
        case Edge::Top: f.edge = Edge::Right; std::tie(f.from, f.to) = std::pair{kCells - f.to, kCells - f.from}; break;
        case Edge::Right: f.edge = Edge::Bottom; break;
        case Edge::Bottom: f.edge = Edge::Left; std::tie(f.from, f.to) = std::pair{kCells - f.to, kCells - f.from}; break;
      }
    }
    return p;
  };
  EXPECT_EQ(LayoutKey(mirrored(base)), LayoutKey(base));
  EXPECT_EQ(LayoutKey(turned(base)), LayoutKey(base));
  EXPECT_EQ(LayoutKey(turned(turned(mirrored(base)))), LayoutKey(base));
  LevelPlan deeper = base;
  deeper.flaps[0].depth += 1;
  EXPECT_NE(LayoutKey(deeper), LayoutKey(base));
}

TEST(LevelGen, ThemesOwnTheFirstAndOpenTheOthersAtSpreadOutLevelsWithThreeLevelRuns) {
  const auto themes = Themes();
  ASSERT_GE(themes.size(), 10u);
  EXPECT_EQ(themes[0].themeId, 1);
  EXPECT_EQ(themes[0].levelId, 0);
  EXPECT_TRUE(themes[0].run.empty());
  int lastLevel = 0, enabled = 0;
  for (size_t i = 1; i < themes.size(); ++i) {
    const ThemeRow& t = themes[i];
    enabled += t.enabled;
    EXPECT_GT(t.price, 0) << t.themeId;
    if (!t.enabled) continue;
    EXPECT_GT(t.levelId, lastLevel + 4) << "theme " << t.themeId << " opens too close to the one before";
    EXPECT_LT(t.levelId, 215);
    EXPECT_EQ(t.run.size(), 3u);
    lastLevel = t.levelId;
  }
  EXPECT_GE(enabled + 1, 10);
}

}  // namespace
}  // namespace crease
