// The simulator plays the real game; these runs are kept small (three players over two days).
#include "analytics/simulation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "analytics/event_line.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

// The folder is named by process alone and is removed after every test, so the tests of one
// process must run one after another.
class Simulation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("crease_simulation_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns the output's bytes, so that two runs can be compared whole. A failed run is reported
  // but does not stop the caller, who has to check for an empty text.
  std::string Run(int workers, uint64_t seed, SimulationResult* result = nullptr) {
    SimulationOptions options;
    options.Players = 3;
    options.Days = 1;
    options.Seed = seed;
    options.Workers = workers;
    // Workers and seed are both in the name, so the three runs of a test do not overwrite each
    // other.
    options.Output = (dir / ("sim-" + std::to_string(workers) + "-" + std::to_string(seed) + ".jsonl")).string();
    SimulationResult r;
    std::string error;
    EXPECT_TRUE(RunSimulation(options, r, error)) << error;
    if (result) *result = r;
    std::ifstream in(options.Output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir;
};

TEST_F(Simulation, ASeedGivesTheSameFileWhateverTheNumberOfWorkers) {
  SimulationResult result;
  const std::string one = Run(1, 7, &result);
  const std::string three = Run(3, 7);
  // Two empty files would also be equal, so this must hold before the comparison means anything.
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one, three);
  EXPECT_NE(one, Run(3, 8)) << "another seed, other players";
  EXPECT_EQ(result.Total.StuckSessions, 0) << "the bots understood every screen the game showed";
  EXPECT_GT(result.Total.LevelsWon, 0);

  // Every line is an event of the game's own form, the players' files one after another.
  std::istringstream lines(one);
  std::vector<std::string> order;
  std::set<std::string> names;
  long long count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EventLine e;
    ASSERT_EQ(ReadEventLine(line, e), "") << line;
    ASSERT_TRUE(e.HasPlayer) << line;
    // Adds a player whenever the name changes from one line to the next. Mixed output such as p0,
    // p1, p0 would list p0 twice and fail the comparison below.
    if (order.empty() || order.back() != e.Player) order.push_back(e.Player);
    names.insert(e.Name);
  }
  // The total the simulator reports must match the lines it wrote.
  EXPECT_EQ(count, result.Events);
  EXPECT_EQ(order, (std::vector<std::string>{"s7-p000000", "s7-p000001", "s7-p000002"}));
  for (const char* name : {"campaign_first_open", "level_start", "gameplay_next", "economy_earn", "general_user_active"})
    EXPECT_TRUE(names.count(name)) << name;
  // Guards the loop below, which would pass without checking anything in an empty folder.
  EXPECT_TRUE(fs::is_empty(dir) == false);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().extension(), ".jsonl") << "no player files left behind: " << entry.path();
}

TEST_F(Simulation, AFailedRunLeavesTheOutputAsItWas) {
  const fs::path output = dir / "kept.jsonl";
  std::ofstream(output) << "before\n";
  SimulationOptions options;
  options.Players = 2;
  // The error expected below names player 0, so a run with 0 days still plays somebody.
  options.Days = 0;
  options.Output = output.string();
  // A folder that does not exist makes the first player fail, after the output's name is already
  // known.
  options.ContentDir = (dir / "no-such-content").string();
  SimulationResult result;
  std::string error;
  EXPECT_FALSE(RunSimulation(options, result, error));
  EXPECT_NE(error.find("player 0 failed"), std::string::npos) << error;
  // The message has to carry the cause as well as the player, or the user could not tell which
  // path was wrong.
  EXPECT_NE(error.find("no-such-content"), std::string::npos) << error;
  std::ifstream in(output);
  std::string kept;
  std::getline(in, kept);
  // The earlier content must survive, so a run may not empty its output before the players have
  // succeeded.
  EXPECT_EQ(kept, "before");
}

}  // namespace
}  // namespace crease
