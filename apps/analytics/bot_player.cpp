#include "analytics/bot_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "common/app.h"
#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/const.h"
#include "data/game_info.h"
#include "headless/driver.h"
#include "headless/driver_hooks.h"
#include "platform/log/log.h"
#include "platform/ports/ad_network.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace crease {

uint64_t BotRandom::Next() {
  // splitmix64: tiny, fast and well spread, and the same everywhere.
  uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t MixSeed(uint64_t seed, uint64_t n) {
  BotRandom r(seed ^ (n * 0xD1B54A32D192ED03ULL + 0x8CB92BA72F3D8DD7ULL));
  r.Next();
  return r.Next();
}

BotTraits BotTraits::Draw(BotRandom& random) {
  BotTraits t;
  // Skill: a few careful players, most in the middle, a few who tap almost at random.
  const double skill = random.Unit();
  t.MistakeChance = 0.1 + 0.6 * skill * skill;
  t.ThinkSeconds = random.Range(0.5, 2.5);
  t.QuitAfterFailChance = random.Range(0.03, 0.35);
  t.SessionMinutes = random.Range(2, 10);
  t.ReturnChance = random.Range(0.15, 0.85);
  t.ReturnFade = random.Range(0.8, 1.0);
  t.QuitForGoodChance = random.Range(0.0, 0.12);
  t.MaxSessionsPerDay = 1 + static_cast<int>(random.Index(3));
  t.TakeOfferChance = random.Range(0, 0.8);
  t.WatchToEndChance = random.Range(0.7, 1.0);
  t.GemBoxChance = random.Range(0, 0.06);
  t.ShopChance = random.Range(0, 0.08);
  return t;
}

std::string BotPlayerName(uint64_t seed, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "s%llu-p%06d", static_cast<unsigned long long>(seed), index);
  return buf;
}

namespace {

// Time zones of the population, in minutes east of UTC: players' calendar days begin at
// different instants, as a real audience's do.
constexpr int kZoneMinutes[] = {-360, -300, 0, 60, 120, 330, 420, 540};

// Seconds of simulated time with nothing changing on screen after which a session is given up.
constexpr double kStuckSeconds = 120;

enum class Attempt { Won, Failed, OutOfTime, Lost };

struct Plate {
  std::string path;
  std::string state;
  bool locked = false;
};

std::vector<Plate> Plates(const Json& puzzle) {
  std::vector<Plate> out;
  for (const Json& p : puzzle["plates"]) out.push_back({p["path"].get<std::string>(), p["state"].get<std::string>(), p["locked"].get<bool>()});
  return out;
}

bool IsFreshPuzzle(const Json& puzzle) {
  if (!puzzle.value("ok", false) || !puzzle.value("isCanPlaying", false) || !puzzle["history"].empty()) return false;
  for (const Json& plate : puzzle["plates"])
    if (plate["state"] != "Unfolded") return false;
  return !puzzle["plates"].empty();
}

// One launch of the game: from boot to putting the phone away.
class Session {
 public:
  Session(const BotTraits& traits, BotRandom& random, std::map<std::string, int>& failures, BotSummary& summary)
      : _traits(traits), _random(random), _failures(failures), _summary(summary) {}

  bool Start(const App::Options& options, float dt, std::string& error) {
    // A phone relaunching the app starts from the holders' defaults, whatever the last run left.
    ConfigGame::ResetToDefaults();
    CONST::ResetToDefaults();
    ConfigDebug::ResetToDefaults();
    GameInfo::ResetToDefaults();
    _app = App::Create(options, error);
    if (!_app) return false;
    for (auto& onCreated : DriverHooks::Global().OnAppCreated) onCreated(*_app);
    _driver = std::make_unique<HeadlessDriver>(*_app, dt, _log);
    _startFrame = _app->GetWorld().FrameCount();
    if (!Do({{"op", "boot"}}).value("ok", false)) {
      error = "the game did not boot";
      return false;
    }
    Do({{"op", "until"}, {"path", "UIGame/Safe/LevelTitle"}, {"active", true}, {"timeout", 30}});
    return true;
  }

  // Plays for about `seconds` of simulated time; answers false when the player is done with
  // the game for good (the closing screen after the last level).
  bool Play(double seconds) {
    const double end = Now() + seconds;
    double lastChange = Now();
    while (Now() < end) {
      if (Now() - lastChange > kStuckSeconds) {
        ++_summary.StuckSessions;
        return true;
      }
      if (HandleAd() || HandlePopup()) {
        lastChange = Now();
        continue;
      }
      if (Active("LevelComingSoon")) return false;
      if (HandleLevelEnd()) {
        lastChange = Now();
        continue;
      }
      Json puzzle = Do({{"op", "puzzle"}});
      if (IsFreshPuzzle(puzzle) && Active("UIGame/Safe/LevelTitle")) {
        if (!_levelOpened) {
          _levelOpened = true;
          _levelEnd = {};
          if (MaybeOpenOffers()) continue;
        }
        const Attempt result = PlayAttempt(puzzle, end);
        lastChange = Now();
        if (result == Attempt::Won) {
          ++_summary.LevelsWon;
          _levelOpened = false;
        } else if (result == Attempt::Failed) {
          ++_summary.FailedAttempts;
          if (_random.Chance(_traits.QuitAfterFailChance)) return true;
        } else if (result == Attempt::OutOfTime) {
          return true;
        }
        continue;
      }
      Wait(0.25);
    }
    return true;
  }

  // The player leaves: the app goes to the background and is closed, as a phone does.
  void End() {
    if (!_app) return;
    _app->Pause();
    _app->Quit();
    _summary.Frames += static_cast<long long>(_app->GetWorld().FrameCount() - _startFrame);
    _driver.reset();
    _app.reset();
  }

  ~Session() { End(); }

 private:
  // What a player deciding at a level end has already chosen.
  struct LevelEnd {
    bool claimDecided = false;
    bool themeDecided = false;
  };

  Json Do(const Json& command) {
    Json answer = _driver->Execute(command);
    _log->Clear();
    return answer;
  }
  void Wait(double seconds) { Do({{"op", "wait"}, {"seconds", seconds}}); }
  double Now() const { return _app->GetWorld().Time(); }
  bool Active(const std::string& path) const {
    SceneNode* n = _app->GetWorld().Find(path);
    return n && n->ActiveInHierarchy();
  }
  bool Click(const std::string& path) { return Do({{"op", "click"}, {"path", path}}).value("ok", false); }
  // Thinks, then clicks a control that has just appeared (it binds its click on its first frame).
  bool ClickAfterThought(const std::string& path, double minSeconds = 0.4, double maxSeconds = 1.5) {
    Wait(_random.Range(minSeconds, maxSeconds));
    return Active(path) && Click(path);
  }

  SimulatedAdNetwork* Network() const {
    return dynamic_cast<SimulatedAdNetwork*>(_app->GetWorld().GetService<AdNetwork>());
  }

  // A full-screen ad: interstitials are sat through; a rewarded ad is watched to its end or
  // closed early, as the player's patience has it.
  bool HandleAd() {
    SimulatedAdNetwork* network = Network();
    if (!network || network->OnScreen() == SimulatedAdNetwork::Showing::None) return false;
    if (network->OnScreen() == SimulatedAdNetwork::Showing::Rewarded) {
      if (_random.Chance(_traits.WatchToEndChance)) {
        Wait(network->CountdownLeft() + _random.Range(0.2, 1.0));
        Do({{"op", "ad"}, {"action", "finish"}});
      } else {
        Wait(_random.Range(0.5, std::max(0.6, network->CountdownLeft())));
        Do({{"op", "ad"}, {"action", "close"}});
      }
    } else {
      Wait(network->AdSeconds + _random.Range(0.2, 1.5));
      Do({{"op", "ad"}, {"action", "finish"}});
    }
    Wait(0.3);
    return true;
  }

  // The first active button of `names` inside a popup, depth first.
  std::string ButtonIn(SceneNode* popup, std::initializer_list<const char*> names) const {
    for (const char* name : names)
      for (Button* b : popup->GetComponentsInChildren<Button>())
        if (b->Node()->Name() == name && b->Node()->ActiveInHierarchy()) return b->Node()->Path();
    return {};
  }

  bool HandlePopup() {
    SceneNode* popups = _app->GetWorld().Find("Popups");
    if (!popups) return false;
    for (SceneNode* popup : popups->Children()) {
      if (!popup->ActiveInHierarchy()) continue;
      const std::string& name = popup->Name();
      std::string target;
      if (name == "PopupLoading") {
        Wait(0.25);
        return true;
      } else if (name == "PopupGDPR") {
        target = ButtonIn(popup, {"BtnAccpet", "BtnClose"});
      } else if (name == "PopupRate") {
        if (_random.Chance(0.3)) {
          const std::string star = ButtonIn(popup, {_random.Chance(0.6) ? "Star5" : "Star4"});
          if (!star.empty()) ClickAfterThought(star);
          target = ButtonIn(popup, {"BtnRate", "BtnClose"});
        } else {
          target = ButtonIn(popup, {"BtnClose"});
        }
      } else if (name == "PopupAddGem") {
        target = ButtonIn(popup, {_random.Chance(_traits.TakeOfferChance) ? "BtnWatchAd" : "BtnClose", "BtnClose"});
      } else if (name == "PopupTheme") {
        target = ThemeShopChoice(popup);
      } else {
        target = ButtonIn(popup, {"BtnClose", "BtnOk", "BtnContinue"});
      }
      if (target.empty()) {
        Wait(0.25);
        return true;
      }
      ClickAfterThought(target);
      Wait(0.5);
      return true;
    }
    return false;
  }

  // In the theme shop: buy a theme the gems cover, perhaps unlock one with an ad, else close.
  std::string ThemeShopChoice(SceneNode* shop) {
    std::vector<std::string> buy, watch;
    for (Button* b : shop->GetComponentsInChildren<Button>()) {
      SceneNode* item = b->Node();
      if (item->Name().rfind("Theme_", 0) != 0 || !item->ActiveInHierarchy()) continue;
      SceneNode* buyNode = _app->GetWorld().Find(item->Path() + "/Action/Buy");
      SceneNode* adNode = _app->GetWorld().Find(item->Path() + "/Action/WatchAd");
      if (buyNode && buyNode->ActiveInHierarchy()) buy.push_back(item->Path());
      if (adNode && adNode->ActiveInHierarchy()) watch.push_back(item->Path());
    }
    if (!_shopChosen) {
      _shopChosen = true;
      if (!buy.empty()) return buy[_random.Index(buy.size())];
      if (!watch.empty() && _random.Chance(_traits.TakeOfferChance)) return watch[_random.Index(watch.size())];
    }
    return ButtonIn(shop, {"BtnClose"});
  }

  // At a level start, now and then: the gem box or the theme shop.
  bool MaybeOpenOffers() {
    _shopChosen = false;
    if (_random.Chance(_traits.GemBoxChance) && Active("UIGame/Safe/BtnGemBox"))
      return ClickAfterThought("UIGame/Safe/BtnGemBox");
    if (_random.Chance(_traits.ShopChance) && Active("UIGame/Safe/LeftDock/BtnTheme"))
      return ClickAfterThought("UIGame/Safe/LeftDock/BtnTheme");
    return false;
  }

  std::string TextOf(const std::string& path) const {
    SceneNode* n = _app->GetWorld().Find(path);
    Text* text = n ? n->GetComponent<Text>() : nullptr;
    return text ? text->Content : std::string();
  }

  // The level end and the theme-unlock panel: keep or leave a theme, claim more for an ad,
  // then go on.
  bool HandleLevelEnd() {
    if (Active("UIGame/Safe/BtnKeepIt") && !_levelEnd.themeDecided) {
      _levelEnd.themeDecided = true;
      const bool keep = _random.Chance(_traits.TakeOfferChance);
      return ClickAfterThought(keep ? "UIGame/Safe/BtnKeepIt" : "UIGame/Safe/BtnLoseIt", 0.8, 2.5);
    }
    if (Active("UIGame/Safe/BtnLoseIt") && _levelEnd.themeDecided) {
      // A kept theme whose ad did not pay out: the panel stays, and the player leaves it.
      Wait(0.5);
      return ClickAfterThought("UIGame/Safe/BtnLoseIt");
    }
    if (Active("UIGame/Safe/BtnClaimMore")) {
      if (TextOf("UIGame/Safe/BtnClaimMore/ClaimText") == "CLAIM") return ClickAfterThought("UIGame/Safe/BtnClaimMore");
      if (!_levelEnd.claimDecided) {
        _levelEnd.claimDecided = true;
        if (_random.Chance(_traits.TakeOfferChance)) return ClickAfterThought("UIGame/Safe/BtnClaimMore", 0.6, 2.0);
      }
    }
    for (const char* next : {"UIGame/Safe/BtnNextPermanent", "UIGame/Safe/BtnNext"})
      if (Active(next)) return ClickAfterThought(next, 0.3, 1.2);
    return false;
  }

  // The plates it is right to fold next for the order the player has in mind: plates no
  // order numbers first, then the lowest group not yet complete; plates that may go any time
  // are always right.
  static std::set<std::string> RightPlates(const Json& order, const std::set<std::string>& anytime,
                                           const std::vector<Plate>& plates) {
    std::map<std::string, int> number;
    for (const Json& row : order)
      if (row["plate"].is_string()) number[row["plate"].get<std::string>()] = row["order"].get<int>();
    bool numberedFolded = false, unlistedLeft = false;
    int lowest = 0;
    for (const Plate& p : plates) {
      const bool folded = p.state != "Unfolded";
      auto it = number.find(p.path);
      if (it == number.end()) {
        if (!anytime.count(p.path) && !folded) unlistedLeft = true;
      } else if (folded) {
        numberedFolded = true;
      } else if (lowest == 0 || it->second < lowest) {
        lowest = it->second;
      }
    }
    std::set<std::string> right;
    for (const Plate& p : plates) {
      if (p.state != "Unfolded") continue;
      auto it = number.find(p.path);
      if (anytime.count(p.path)) right.insert(p.path);
      else if (it == number.end()) right.insert(p.path);
      else if (!(unlistedLeft && !numberedFolded) && it->second == lowest) right.insert(p.path);
    }
    return right;
  }

  Attempt PlayAttempt(const Json& start, double end) {
    const size_t resultsBefore = start["results"].size();
    const Json& orders = start["orders"];
    const Json order = orders.empty() ? Json::array() : orders[_random.Index(orders.size())];
    std::set<std::string> anytime;
    for (const Json& path : start["anytime"])
      if (path.is_string()) anytime.insert(path.get<std::string>());
    // A level failed before is played with more care.
    const std::string level = TextOf("UIGame/Safe/LevelTitle");
    const double mistake = _traits.MistakeChance * std::pow(0.6, _failures[level]);
    for (int step = 0; step < 600; ++step) {
      if (Now() >= end) return Attempt::OutOfTime;
      if (Network() && Network()->OnScreen() != SimulatedAdNetwork::Showing::None) return Attempt::Lost;
      Json puzzle = Do({{"op", "puzzle"}});
      if (!puzzle.value("ok", false)) return Attempt::Lost;
      const Json& results = puzzle["results"];
      if (results.size() > resultsBefore) {
        if (results.back().get<bool>()) return Attempt::Won;
        ++_failures[level];
        return Attempt::Failed;
      }
      const std::vector<Plate> plates = Plates(puzzle);
      bool moving = !puzzle.value("isCanPlaying", false);
      std::vector<std::string> foldable;
      for (const Plate& p : plates) {
        moving = moving || p.state == "Folding" || p.state == "Unfolding";
        if (p.state == "Unfolded" && !p.locked) foldable.push_back(p.path);
      }
      if (moving || foldable.empty()) {
        Wait(0.1);
        continue;
      }
      const std::set<std::string> right = RightPlates(order, anytime, plates);
      std::vector<std::string> good, wrong;
      for (const std::string& path : foldable) (right.count(path) ? good : wrong).push_back(path);
      // A player who does not see the next fold guesses among every plate free to fold, so a
      // step with many wrong choices goes wrong more often: puzzles with few accepted orders
      // among many tappable ones come out harder, as they are.
      const bool guess = good.empty() || _random.Chance(mistake);
      const std::string& pick = guess ? foldable[_random.Index(foldable.size())] : good[_random.Index(good.size())];
      // More plates to choose from, longer thought.
      const double think = _traits.ThinkSeconds * (0.6 + 0.2 * static_cast<double>(foldable.size())) * _random.Range(0.5, 1.5);
      Wait(std::min(think, 12.0));
      Do({{"op", "tap"}, {"path", pick}});
      Wait(0.1);
    }
    return Attempt::Lost;
  }

  const BotTraits& _traits;
  BotRandom& _random;
  std::map<std::string, int>& _failures;
  BotSummary& _summary;
  std::shared_ptr<CaptureLogSink> _log = std::make_shared<CaptureLogSink>();
  std::unique_ptr<App> _app;
  std::unique_ptr<HeadlessDriver> _driver;
  uint64_t _startFrame = 0;
  bool _levelOpened = false;
  bool _shopChosen = false;
  LevelEnd _levelEnd;
};

}  // namespace

bool RunBotPlayer(const BotPlayerOptions& options, BotSummary& summary, std::string& error) {
  BotRandom random(MixSeed(options.Seed, static_cast<uint64_t>(options.Index)));
  const BotTraits traits = BotTraits::Draw(random);
  const int zone = kZoneMinutes[random.Index(std::size(kZoneMinutes))];
  const std::string name = BotPlayerName(options.Seed, options.Index);
  auto store = std::make_shared<MemoryPreferenceStore>();
  std::map<std::string, int> failures;
  int launch = 0;
  for (int day = 0; day <= options.Days; ++day) {
    // The first day is the install: the player always plays it. Later days grow less likely,
    // and a player may drop the game for good, as real audiences do.
    if (day > 0 && random.Chance(traits.QuitForGoodChance)) break;
    if (day > 0 && !random.Chance(traits.ReturnChance * std::pow(traits.ReturnFade, day - 1))) continue;
    ++summary.ActiveDays;
    const int sessions = 1 + static_cast<int>(random.Index(static_cast<size_t>(traits.MaxSessionsPerDay)));
    double hour = random.Range(7, 20);
    for (int s = 0; s < sessions && hour < 23.5; ++s) {
      const DateTime midnight = DateTime::FromTicks(options.FirstDay.Date().Ticks() + day * DateTime::TicksPerDay, zone);
      App::Options app;
      app.Store = store;
      app.ContentDir = options.ContentDir;
      app.Now = midnight.AddSeconds(hour * 3600);
      app.Seed = MixSeed(options.Seed ^ 0x5EEDULL, static_cast<uint64_t>(options.Index) * 1000 + static_cast<uint64_t>(launch));
      app.AnalyticsFile = options.AnalyticsFile;
      app.AnalyticsPlayer = name;
      ++launch;
      const double minutes = traits.SessionMinutes * random.Range(0.4, 1.6);
      Session session(traits, random, failures, summary);
      if (!session.Start(app, options.Dt, error)) return false;
      ++summary.Sessions;
      const bool more = session.Play(minutes * 60);
      session.End();
      if (!more) return true;
      hour += minutes / 60 + random.Range(0.5, 4);
    }
  }
  return true;
}

}  // namespace crease
