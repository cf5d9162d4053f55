// Kills: the real `crease headless` is started on one store file again and again and killed
// at seeded random moments — while it boots (the records are made and written) and while the
// player flips a setting (each flip writes the settings record). After every kill the store
// must be whole (it reads without being set aside, and every record decodes) and must hold
// what the last answered command saved, or what the command in flight went on to save:
// nothing torn, nothing lost.
//
// CREASE_SOAK_KILLS sets the number of kills (default 20, so the unit suite stays quick; the
// CI soak stage runs 1,000) and CREASE_SOAK_SEED the seed of the moments.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "data/save_game_data.h"
#include "data/setting_data.h"
#include "data/user_data.h"
#include "platform/log/log.h"
#include "platform/store/file_preference_store.h"
#include "platform/store/json_codec.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

double EnvNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtod(text, nullptr) : fallback;
}

// One `crease headless` process on the store, spoken to line by line over two pipes.
class HeadlessProcess {
 public:
  explicit HeadlessProcess(const std::string& store) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, 2);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(CREASE_HEADLESS_BINARY, CREASE_HEADLESS_BINARY, "headless", "--store", store.c_str(), "--now",
              "2026-01-01T12:00:00+00:00", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    _to = in[1];
    _from = ::fdopen(out[0], "r");
  }
  ~HeadlessProcess() {
    if (_to >= 0) ::close(_to);
    if (_from) std::fclose(_from);
    Kill();
  }
  bool Started() const { return _pid > 0 && _from; }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(_to, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _broken = true;
  }
  // The next answer line, or nothing when the process has gone.
  std::optional<Json> Answer() {
    std::string line;
    for (int c; (c = std::fgetc(_from)) != EOF;) {
      if (c == '\n') return Json::parse(line, nullptr, false);
      line.push_back(static_cast<char>(c));
    }
    return std::nullopt;
  }
  std::optional<Json> Ask(const std::string& line) {
    Send(line);
    return Answer();
  }
  // Kills it and answers whether it was still running when the signal came.
  bool Kill() {
    if (_pid <= 0) return false;
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFSIGNALED(status);
  }

 private:
  pid_t _pid = -1;
  int _to = -1;
  FILE* _from = nullptr;
  bool _broken = false;
};

template <class Record>
bool Decodes(const std::optional<std::string>& text) {
  Record r;
  return text && JsonCodec::DecodeAs(*text, r);
}

TEST(SoakKills, KillsDuringBootsAndSavesLeaveTheStoreWholeAndKeepWhatWasSaved) {
  const int kills = static_cast<int>(EnvNumber("CREASE_SOAK_KILLS", 20));
  const auto seed = static_cast<uint64_t>(EnvNumber("CREASE_SOAK_SEED", 1));
  const fs::path dir = fs::temp_directory_path() / ("crease_soak_kills_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string store = (dir / "prefs.json").string();
  std::mt19937_64 rng(seed);
  const std::string toggle = R"({"op":"toggle","path":"Popups/PopupSetting/Main/Music/Toggle","on":)";

  int duringBoot = 0, duringSaves = 0, killedRunning = 0, keptBefore = 0, keptInFlight = 0;
  // The settings text the store must hold after the next kill, and the one the command in
  // flight may have written instead.
  std::optional<std::string> saved, inFlight;
  for (int round = 0; round < kills && !::testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      HeadlessProcess game(store);
      ASSERT_TRUE(game.Started());
      const bool killInBoot = rng() % 4 == 0;
      if (killInBoot) {
        // Somewhere in the boot: the records are read and written as the game starts.
        game.Send(R"({"op":"boot"})");
        game.Send(R"({"op":"frames","n":240})");
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 150000));
        killedRunning += game.Kill();
        ++duringBoot;
      } else {
        auto booted = game.Ask(R"({"op":"boot"})");
        ASSERT_TRUE(booted && (*booted)["ok"] == true) << (booted ? booted->dump() : "no answer");
        auto up = game.Ask(R"({"op":"until","path":"UIGame/Safe/LevelTitle","active":true,"timeout":10})");
        ASSERT_TRUE(up && (*up)["ok"] == true);
        game.Ask(R"({"op":"wait","seconds":1.5})");  // the settings button pops in after the start
        auto opened = game.Ask(R"({"op":"click","path":"UIGame/Safe/BtnSetting"})");
        ASSERT_TRUE(opened && (*opened)["ok"] == true) << (opened ? opened->dump() : "no answer");
        game.Ask(R"({"op":"frames","n":30})");
        const int flips = 1 + static_cast<int>(rng() % 6);
        for (int f = 0; f < flips; ++f) {
          auto current = game.Ask(R"({"op":"get","record":"settings"})");
          ASSERT_TRUE(current && current->contains("json"));
          saved = (*current)["json"].get<std::string>();
          inFlight.reset();
          const bool on = rng() % 2 == 0;
          if (f + 1 < flips) {
            auto flipped = game.Ask(toggle + (on ? "true}" : "false}"));
            ASSERT_TRUE(flipped && (*flipped)["ok"] == true) << (flipped ? flipped->dump() : "no answer");
            ASSERT_FALSE(flipped->contains("savesFailed")) << flipped->dump();
          } else {
            // The last flip is killed somewhere in its save (or before or after it).
            SettingData next;
            ASSERT_TRUE(JsonCodec::DecodeAs(*saved, next));
            next.SetMusic(on ? false : true);
            inFlight = JsonCodec::Serialize(next);
            game.Send(toggle + (on ? "true}" : "false}"));
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            killedRunning += game.Kill();
            ++duringSaves;
          }
        }
      }
    }
    // Whole: the file reads as a store and every record in it decodes.
    ScopedLogCapture log;
    {
      FilePreferenceStore reread(store);
      ASSERT_FALSE(reread.CorruptCopyPath()) << "torn store file";
      ASSERT_FALSE(reread.IsReadOnly());
      if (reread.Has("UserData")) {
        EXPECT_TRUE(Decodes<UserData>(reread.Get("UserData")));
      }
      if (reread.Has("SaveGameData")) {
        EXPECT_TRUE(Decodes<SaveGameData>(reread.Get("SaveGameData")));
      }
      if (saved) {
        // Kept: the last confirmed settings, or the flip that was in flight.
        const auto text = reread.Get("SettingData");
        ASSERT_TRUE(text);
        EXPECT_TRUE(*text == *saved || (inFlight && *text == *inFlight)) << *text;
        if (inFlight && *inFlight != *saved) (*text == *saved ? keptBefore : keptInFlight) += 1;
        saved = *text;  // what the next launch starts from
        inFlight.reset();
      } else if (reread.Has("SettingData")) {
        EXPECT_TRUE(Decodes<SettingData>(reread.Get("SettingData")));
      }
    }
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
  }
  std::printf("soak kills: %d (%d in a boot, %d in a save: %d before the new settings were kept, %d after), "
              "%d while running\n",
              duringBoot + duringSaves, duringBoot, duringSaves, keptBefore, keptInFlight, killedRunning);
  RecordProperty("kills", std::to_string(duringBoot + duringSaves));
  EXPECT_EQ(duringBoot + duringSaves, kills);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace crease
