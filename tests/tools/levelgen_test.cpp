// The level generator: a fresh run reproduces the committed levels, pictures and tables; the
// design check catches the faults a hand edit or a generator change would bring; the curve
// along the default order grows as the docs say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "data/config_game.h"
#include "level_design.h"
#include "level_generator.h"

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
  EXPECT_EQ(planned, expected);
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
