// The level doctor: each rule flags the small fixture made to break it, and only that rule;
// clean puzzles (with and without a tab) pass; the same puzzle turned and mirrored is named
// as a near-duplicate; the difficulty counts the tappable and winning fold orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "level_doctor.h"
#include "platform/resources/resources.h"
#include "scene_lines.h"

namespace crease {
namespace {

using namespace authoring;

const std::string kFixtures = std::string(CREASE_TEST_DATA_DIR) + "/tools/fixtures/doctor/";

class LevelDoctorTest : public ::testing::Test {
 protected:
  LevelDoctorTest() : _resources(CREASE_CONTENT_DIR) { UseScratchPlayerData(_resources); }

  LevelSource Fixture(const std::string& name) {
    LevelSource source;
    std::string error;
    EXPECT_TRUE(ReadLevelSource(kFixtures + name + ".json", source, error)) << error;
    source.file = name + ".json";
    return source;
  }

  LevelReport Check(const std::string& name, DoctorOptions options = {}) {
    return LevelDoctor(_resources, std::move(options)).Check(Fixture(name));
  }

  Resources _resources;
};

std::set<std::string> RulesOf(const LevelReport& report) {
  std::set<std::string> rules;
  for (const Finding& f : report.findings) rules.insert(f.rule);
  return rules;
}

struct RuleCase {
  const char* fixture;
  std::set<std::string> rules;  // every rule the fixture must flag, and no other
  const char* message;          // part of one finding's message
  int line;                     // that finding's line; 0: not checked
};

// Each fixture breaks one thing. Where the fault has a consequence a player meets too (two
// overlapping plates that share a number also leave two pictures), both rules speak.
const RuleCase kRuleCases[] = {
    {"load_broken_json", {"load"}, "not valid JSON: line 48, column 7", 48},
    {"load_unknown_field", {"load"}, "node 'Puzzle/B' component 'FoldPlateController': unknown field 'LockingPlate'", 155},
    {"orders_none", {"orders"}, "no accepted order", 23},
    {"orders_gap", {"orders"}, "accepted order 1 leaves out C", 29},
    {"orders_untappable", {"orders", "lose"}, "accepted order 2 can never be tapped", 51},
    {"locked_cycle", {"locked"}, "plates A and B can never be folded: their locking plates wait in a circle, A waits for B, which waits for A", 72},
    {"repeat", {"repeat"}, "accepted order 2 repeats accepted order 1", 51},
    {"overlap", {"overlap", "win"}, "plates A and B share number 1 in accepted order 1 but cover each other folded", 34},
    {"win_untappable", {"win"}, "tapping A B C: plate B never answered a tap", 0},
    {"lose_same_picture", {"lose"}, "tapping B A loses, yet leaves the same picture as A B", 0},
    {"fit_sliver", {"fit"}, "plate B is only 4 px across on 360x640: too small to tap", 140},
    {"rest_inverted_tab", {"rest"}, "Tab does not come back to its rest pose after an interrupted turn (fold A, tap C and tap it again 0.1 s later)", 277},
};

TEST_F(LevelDoctorTest, EveryRuleFlagsTheFixtureThatBreaksIt) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.fixture);
    LevelReport report = Check(c.fixture);
    EXPECT_TRUE(report.HasError());
    EXPECT_EQ(RulesOf(report), c.rules) << FormatReport(report);
    auto found = std::find_if(report.findings.begin(), report.findings.end(),
                              [&](const Finding& f) { return f.message.find(c.message) != std::string::npos; });
    ASSERT_NE(found, report.findings.end()) << FormatReport(report);
    if (c.line) {
      EXPECT_EQ(found->line, c.line) << found->message;
    }
  }
}

TEST_F(LevelDoctorTest, CleanPuzzlesPassEveryRuleAndPlayBothWinningAndLosingOrders) {
  for (const char* name : {"clean", "tab"}) {
    SCOPED_TRACE(name);
    LevelReport report = Check(name);
    EXPECT_TRUE(report.findings.empty()) << FormatReport(report);
    EXPECT_GT(report.winsPlayed, 0);
    EXPECT_GT(report.lossesPlayed, 0);
  }
}

TEST_F(LevelDoctorTest, SkippedRulesSayNothing) {
  DoctorOptions options;
  options.skip = {"rest"};
  EXPECT_TRUE(Check("rest_inverted_tab", options).findings.empty());
}

TEST_F(LevelDoctorTest, TheSamePuzzleTurnedAndMirroredIsANearDuplicateNamingTheOther) {
  std::vector<LevelReport> reports{Check("clean"), Check("clean_turned"), Check("tab")};
  LevelDoctor(_resources).MarkNearDuplicates(reports);
  ASSERT_EQ(RulesOf(reports[0]), std::set<std::string>{"duplicate"});
  EXPECT_EQ(reports[0].findings[0].severity, Severity::Warning);
  EXPECT_NE(reports[0].findings[0].message.find("level clean_turned"), std::string::npos);
  EXPECT_NE(reports[1].findings[0].message.find("level clean "), std::string::npos);
  // Same plates, other accepted orders: another puzzle.
  EXPECT_TRUE(reports[2].findings.empty()) << FormatReport(reports[2]);
  EXPECT_FALSE(reports[0].HasError());
}

TEST_F(LevelDoctorTest, DifficultyCountsTappableAndWinningFoldOrders) {
  struct {
    const char* fixture;
    long long tappable, accepted;
    int locks, pieces;
    double figure;
  } cases[] = {
      // A before B, C anywhere: 3 of the 6 orders.
      {"clean", 6, 3, 0, 0, 1.0},
      // A before B and C, C after A: A B C and A C B.
      {"tab", 6, 2, 0, 1, std::log2(3.0)},
      // B waits for A: the three orders with A before B, all accepted.
      {"orders_untappable", 3, 3, 1, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    LevelReport report = Check(c.fixture);
    ASSERT_TRUE(report.difficulty);
    EXPECT_EQ(report.difficulty->tappable, c.tappable);
    EXPECT_EQ(report.difficulty->accepted, c.accepted);
    EXPECT_EQ(report.difficulty->plates, 3);
    EXPECT_EQ(report.difficulty->locks, c.locks);
    EXPECT_EQ(report.difficulty->pieces, c.pieces);
    EXPECT_NEAR(report.difficulty->figure, c.figure, 1e-9);
    EXPECT_FALSE(report.difficulty->estimated);
  }
}

TEST(SceneLines, LinesOfValuesByPointerAndOfTheLoadersMessages) {
  const std::string text =
      "{\n"
      " \"nodes\": [\n"
      "  {\"name\": \"Puzzle\",\n"
      "   \"components\": [{\"type\": \"FoldPlateGroupController\"},\n"
      "     {\"type\": \"OrderWinFoldPlate\",\n"
      "      \"ListOrderWin\": []}],\n"
      "   \"children\": [{\"name\": \"A/B\"}, {\"name\": \"A\", \"scale\": 2}]}\n"
      " ]\n"
      "}\n";
  Json doc = Json::parse(text);
  JsonLines lines(text);
  EXPECT_EQ(lines.LineOf(""), 1);
  EXPECT_EQ(lines.LineOf("/nodes/0/components/1/ListOrderWin"), 6);
  EXPECT_EQ(lines.LineOf("/nodes/0/children/0/name"), 7);
  EXPECT_EQ(lines.LineOf("/nodes/1"), 0);
  EXPECT_EQ(NodePointer(doc, "Puzzle/A"), "/nodes/0/children/1");
  EXPECT_EQ(NodePointer(doc, "A"), "/nodes/0/children/1");  // not a root: found anywhere
  EXPECT_EQ(NodePointer(doc, "Puzzle/Z"), "");
  EXPECT_EQ(LoaderMessageLine(doc, lines, "f.json: node 'Puzzle' component 'OrderWinFoldPlate' field 'ListOrderWin': bad"), 6);
  EXPECT_EQ(LoaderMessageLine(doc, lines, "f.json: node 'Puzzle' component 'OrderWinFoldPlate': unknown field 'Nope'"), 5);
  EXPECT_EQ(LoaderMessageLine(doc, lines, "f.json: node 'Puzzle/A': 'scale' must be [x, y, z]"), 7);
  EXPECT_EQ(LoaderMessageLine(doc, lines, "f.json: expected {\"nodes\": [...]}"), 0);
  EXPECT_EQ(WithLine("f.json: node 'Puzzle': x", "f.json", 3), "f.json:3: node 'Puzzle': x");
  EXPECT_EQ(WithLine("other: x", "f.json", 3), "other: x");
}

}  // namespace
}  // namespace crease
