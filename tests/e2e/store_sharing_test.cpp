// A second copy of the game on a store that another copy holds: it plays on, saves nothing,
// says so in the log, and every driver answer during which a save was refused says so too.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/app.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "platform/log/log.h"
#include "platform/store/file_preference_store.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

TEST(StoreSharing, ASecondCopyOnAHeldStoreSavesNothingAndItsAnswersSaySo) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("crease_store_sharing_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{dir};
  const std::string path = (dir / "prefs.json").string();
  FilePreferenceStore first(path);  // the copy that holds the store
  first.Set("k", "v");
  ASSERT_TRUE(first.Save());

  auto log = std::make_shared<CaptureLogSink>();
  ScopedLogSinks sinks({log});
  App::Options options;
  options.StorePath = path;
  options.Now = DateTime::Parse("2026-01-01T12:00:00+00:00").value;
  std::string error;
  std::unique_ptr<App> app = App::Create(options, error);
  ASSERT_TRUE(app) << error;
  for (auto& onCreated : DriverHooks::Global().OnAppCreated) onCreated(*app);
  HeadlessDriver driver(*app, 1.0f / 60.0f, log);

  bool warned = false;
  for (const auto& line : log->Take())
    warned = warned || line.text.find("in use by another running copy of the game") != std::string::npos;
  EXPECT_TRUE(warned);
  const Json boot = driver.Execute({{"op", "boot"}});
  ASSERT_TRUE(boot["ok"].get<bool>()) << boot.dump();
  const Json wait = driver.Execute({{"op", "wait"}, {"seconds", 3}});
  ASSERT_TRUE(wait["ok"].get<bool>()) << wait.dump();
  int failed = 0;
  for (const Json& answer : {boot, wait}) {
    if (!answer.contains("savesFailed")) continue;
    failed += answer["savesFailed"].get<int>();
    EXPECT_NE(answer["saveError"].get<std::string>().find("another running copy of the game holds it"),
              std::string::npos)
        << answer.dump();
  }
  EXPECT_GE(failed, 3);  // at least the three records written when they are first made
  const Json quiet = driver.Execute({{"op", "time"}});
  EXPECT_FALSE(quiet.contains("savesFailed")) << quiet.dump();

  // The held file is exactly what the first copy wrote.
  app.reset();
  FilePreferenceStore reread(dir.string() + "/prefs.json");
  EXPECT_TRUE(reread.IsReadOnly());
  EXPECT_EQ(reread.Keys(), (std::vector<std::string>{"k"}));
}

}  // namespace
}  // namespace crease
