// The application shell and the driver's pieces that the scripts cannot isolate: number
// formatting (answers must be the same bytes everywhere), options, and the app's wiring of
// seed, clock, store and lifecycle.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "common/app.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "headless/driver.h"
#include "headless/driver_options.h"
#include "platform/log/log.h"
#include "platform/ports/clock.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"

namespace crease {
namespace {

// Each row fixes both directions: the exact text written, and that strtof turns it back into the
// same float. One third needs eight digits, 0.33333334, while 0.1f must stay "0.1" and not show
// the extra digits it gains when widened to double.
TEST(DriverNumber, WritesTheShortestTextThatReadsBackAsTheSameFloat) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},           {1.0f, "1.0"},          {540.0f, "540.0"},
      {-0.0f, "0.0"},          {1.0f / 3.0f, "0.33333334"}, {-2.5f, "-2.5"},
      {1e-7f, "1e-07"},        {16777216.0f, "16777216.0"},
      {std::numeric_limits<float>::quiet_NaN(), "null"}, {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    std::string text = DriverNumber(c.value).dump();
    EXPECT_EQ(text, c.text) << "value " << c.value;
    // NaN and infinity have no JSON number and come out as null, so only finite values are read
    // back. Negative zero loses its sign in the text, yet passes because -0.0f == 0.0f.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
  }
}

// Each side must lie in 1 to 16384, so 16384 passes and 16385 fails. The whole text has to match:
// a leading space, a missing side or a third number refuses it.
TEST(DriverOptions, ScreenSizeTakesPositiveWidthByHeight) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"1080x1920", true, 1080, 1920}, {"1x1", true, 1, 1}, {"16384x16384", true, 16384, 16384},
               {"1080", false, 0, 0},           {"0x1920", false, 0, 0}, {"1080x-5", false, 0, 0},
               {"x1920", false, 0, 0},          {"1080x", false, 0, 0},  {"10x20x30", false, 0, 0},
               {"16385x10", false, 0, 0},       {" 10x20", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseScreenSize(c.text, w, h), c.ok) << c.text;
    // The sizes are compared only after a success; what a refused text leaves in w and h is not
    // fixed here.
    if (c.ok) {
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
    }
  }
}

TEST(DriverOptions, DefaultsMatchTheProtocolAndErrorsNameTheOption) {
  DriverOptions options;
  std::string error;
  // No option text is set, so every value checked below is a default.
  ASSERT_TRUE(DriverOptionText().Resolve(options, error)) << error;
  EXPECT_EQ(options.AppOptions.Now->ToIsoString(), "2026-01-01T12:00:00+00:00");
  EXPECT_EQ(options.AppOptions.Seed, 1u);
  EXPECT_EQ(options.AppOptions.Ads, AdsProfile::Fill);
  EXPECT_EQ(options.AppOptions.ScreenWidth, 1080);
  EXPECT_EQ(options.AppOptions.ScreenHeight, 1920);
  EXPECT_FLOAT_EQ(options.Dt, 1.0f / 60.0f);
  EXPECT_TRUE(options.AppOptions.StorePath.empty());

  // Lambdas without captures convert to plain function pointers, so each row can carry its own
  // edit. The long seed is 2^64, one more than a uint64_t can hold.
  struct Case {
    void (*set)(DriverOptionText&);
    const char* option;
  } bad[] = {
      {[](DriverOptionText& t) { t.Dt = "-1"; }, "--dt"},
      {[](DriverOptionText& t) { t.Dt = "0.1s"; }, "--dt"},
      {[](DriverOptionText& t) { t.Seed = "12a"; }, "--seed"},
      {[](DriverOptionText& t) { t.Seed = "18446744073709551616"; }, "--seed"},
      {[](DriverOptionText& t) { t.Ads = "FILL"; }, "--ads"},
      {[](DriverOptionText& t) { t.Now = "yesterday"; }, "--now"},
      {[](DriverOptionText& t) { t.Screen = "big"; }, "--screen"},
  };
  for (const Case& c : bad) {
    // A fresh text for each row leaves just one bad option, so the error can only come from that
    // one.
    DriverOptionText text;
    c.set(text);
    error.clear();
    EXPECT_FALSE(text.Resolve(options, error)) << c.option;
    // rfind with position 0 matches only at the start, so the message must begin with the option's
    // name.
    EXPECT_EQ(error.rfind(c.option, 0), 0u) << error;
  }
}

// Counts the application lifecycle calls it receives.
class LifecycleProbe : public Component {
  CREASE_COMPONENT(LifecycleProbe)
 public:
  std::vector<std::string> Calls;
  // Pause and resume arrive through one callback, so the flag is turned into separate words to
  // keep their order visible in Calls.
  void OnApplicationPause(bool paused) override { Calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { Calls.push_back("quit"); }
};

struct AppFixture : ::testing::Test {
  // Fills in the test content folder unless the caller chose one. A failed creation is reported
  // with EXPECT, since the ASSERT macros cannot be used in a function that returns a value, and
  // null is returned.
  std::unique_ptr<App> Make(App::Options options = {}) {
    if (options.ContentDir.empty()) options.ContentDir = CREASE_E2E_CONTENT_DIR;
    std::string error;
    auto app = App::Create(options, error);
    EXPECT_TRUE(app) << error;
    return app;
  }
};

TEST_F(AppFixture, BootAndOpenSayWhatIsMissingAndChangeNothing) {
  auto app = Make();
  // This scene has to load first: the last check looks for one of its nodes after the failed
  // loads.
  ASSERT_TRUE(app->Open("E2E_Taps").Ok);
  AppResult boot = app->Boot();
  EXPECT_FALSE(boot.Ok);
  EXPECT_NE(boot.Error.find("boot scene is not available yet"), std::string::npos) << boot.Error;
  AppResult missing = app->Open("Nope");
  EXPECT_EQ(missing.Error, "no scene 'Nope' in the content folder");
  AppResult broken = app->Open("E2E_Broken");
  EXPECT_NE(broken.Error.find("unknown component type 'NoSuchComponent'"), std::string::npos) << broken.Error;
  // A name that climbs out of the folder is refused, although the plain name opened above.
  EXPECT_FALSE(app->Open("../E2E_Taps").Ok);
  EXPECT_NE(app->GetWorld().Find("Table/Target"), nullptr) << "failed loads keep the loaded scene";
}

TEST_F(AppFixture, SeedDecidesTheRandomDraws) {
  // Each call builds its own app and destroys it on return, so the draws depend on the seed and
  // not on an earlier run.
  auto draws = [&](uint64_t seed) {
    App::Options o;
    o.Seed = seed;
    auto app = Make(o);
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(app->GetWorld().Rand().RangeInclusive(0, 1'000'000));
    return out;
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
}

TEST_F(AppFixture, AGivenStartTimeMovesWithWorldTimeOnly) {
  App::Options o;
  o.Now = DateTime::Parse("2026-12-17T09:30:00+07:00").value;
  auto app = Make(o);
  World& world = app->GetWorld();
  EXPECT_EQ(Clock::Now(&world).ToIsoString(), "2026-12-17T09:30:00+07:00");
  // 40 ticks of 0.25 s make exactly 10 s, as 0.25 has no rounding error in a float; the clock goes
  // from 09:30:00 to 09:30:10 and keeps its +07:00 offset.
  for (int i = 0; i < 40; ++i) app->Tick(0.25f);
  EXPECT_EQ(Clock::Now(&world).ToIsoString(), "2026-12-17T09:30:10+07:00");
}

TEST_F(AppFixture, RecordsLiveInTheStoreOfTheRunAndGoWithIt) {
  {
    auto app = Make();
    DataManager::Instance().UserData.SetGem(12);
    // Read straight after SetGem, with no tick or save call between, so the setter itself must
    // write the record.
    auto saved = app->Store().Get(CONST::PLAYER_PREF_USER_DATA);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"Gem\":12"), std::string::npos) << *saved;
  }
  // The block above has ended and destroyed the app, which must take the data manager with it.
  EXPECT_FALSE(DataManager::HasInstance()) << "a later run must not see this run's records";
  auto next = Make();
  EXPECT_EQ(DataManager::Instance().UserData.Gem(), 0);
}

TEST_F(AppFixture, LifecycleReachesComponentsOncePerChange) {
  auto app = Make();
  auto* probe = app->GetWorld().CreateNode("Probe")->AddComponent<LifecycleProbe>();
  app->Resume();  // not paused: nothing to resume
  app->Pause();
  app->Pause();
  app->Resume();
  app->Quit();
  app->Quit();
  // Six calls leave three entries: the early resume, the second pause and the second quit reach no
  // component.
  EXPECT_EQ(probe->Calls, (std::vector<std::string>{"pause", "resume", "quit"}));
  EXPECT_TRUE(app->HasQuit());
}

TEST_F(AppFixture, RemoteConfigDocumentMustMapKeysToTexts) {
  const std::string dir = CREASE_E2E_DIR "/config/";
  std::map<std::string, std::string> doc;
  std::string error;
  ASSERT_TRUE(ReadRemoteConfigDocument(dir + "good.json", doc, error)) << error;
  // The value is a text that happens to hold a JSON list; it must arrive as that text, not parsed.
  EXPECT_EQ(doc.at("ListLevelOrder"), "[\"1\",\"2\"]");
  EXPECT_FALSE(ReadRemoteConfigDocument(dir + "not_text.json", doc, error));
  EXPECT_NE(error.find("'FoldingDuration'"), std::string::npos) << error;
  EXPECT_FALSE(ReadRemoteConfigDocument(dir + "not_object.json", doc, error));
  EXPECT_FALSE(ReadRemoteConfigDocument(dir + "absent.json", doc, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

  App::Options o;
  o.RemoteConfigFile = dir + "not_text.json";
  // Set by hand because Make expects creation to succeed, while here a bad config document must
  // make Create return null.
  o.ContentDir = CREASE_E2E_CONTENT_DIR;
  EXPECT_EQ(App::Create(o, error), nullptr);
}

}  // namespace
}  // namespace crease
