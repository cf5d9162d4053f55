/*
 * These static calls look up the application root through the world each time, take the part they
 * need and forward the arguments. Nothing is cached between calls, so a part that appears later is
 * picked up by the next call. The file-local helpers fold a missing root and a missing part into
 * one null, which keeps most forwarders to a single guarded line. OpenUrl goes another way and
 * asks the world for the platform service.
 */
#include "ui/ui_links.h"

#include "data/application_root.h"
#include "data/data_manager.h"
#include "platform/log/log.h"
#include "platform/ports/os.h"
#include "platform/scene/world.h"
#include "services/ad_controller.h"
#include "services/analytic_controller.h"
#include "ui/audio_controller.h"

namespace crease {

namespace {
ApplicationRoot* Root(World& world) { return BaseController::GetMainController(world); }

// Null covers both a missing root and a root with an empty reference, so callers test once.
AdController* Ads(World& world) {
  ApplicationRoot* root = Root(world);
  return root ? root->AdController.Get() : nullptr;
}

AnalyticController* Analytics(World& world) {
  ApplicationRoot* root = Root(world);
  return root ? root->AnalyticController.Get() : nullptr;
}
}  // namespace

// Index 0 is a valid level and is returned as it is. A negative index, such as -1, falls through
// to the stored level, just as a missing root does.
int UiLinks::CurrentLevelIndex(World& world) {
  if (ApplicationRoot* root = Root(world))
    if (int level = root->CurrentLevelIndex(); level >= 0) return level;
  return DataManager::Instance().UserData.CurrentLevel();
}

void UiLinks::LoadNextLevel(World& world) {
  if (ApplicationRoot* root = Root(world)) root->LoadNextLevel();
}

void UiLinks::Replay(World& world) {
  if (ApplicationRoot* root = Root(world)) root->Replay();
}

// A missing root and a refused level both give false, so the caller cannot tell them apart.
bool UiLinks::CalculateLevelCanGo(World& world, int level) {
  ApplicationRoot* root = Root(world);
  return root && root->CalculateLevelCanGo(level);
}

void UiLinks::HideAllGame(World& world) {
  if (ApplicationRoot* root = Root(world)) root->HideAllGame();
}

void UiLinks::SetHideWinImage(World& world) {
  if (ApplicationRoot* root = Root(world)) root->SetHideWinImage();
}

bool UiLinks::AdsInitialized(World& world) {
  AdController* ads = Ads(world);
  return ads && ads->IsInitialized();
}

void UiLinks::InitRewardAndInterAds(World& world) {
  if (AdController* ads = Ads(world)) ads->InitRewardAndInterAds();
}

void UiLinks::LoadBannerBotWhenLoadSceneGameDone(World& world) {
  if (AdController* ads = Ads(world)) ads->LoadBannerBotWhenLoadSceneGameDone();
}

void UiLinks::SetResetWaitShowReward(World& world) {
  if (AdController* ads = Ads(world)) ads->SetResetWaitShowReward();
}

void UiLinks::ShowFullAdsWithMinDelay(World& world, std::function<void()> next) {
  if (AdController* ads = Ads(world)) {
    // The callback has been handed over here, so the return keeps the fallback below from touching
    // a moved-from function.
    ads->ShowFullAdsWithMinDelay(std::move(next));
    return;
  }
  // Calling an empty std::function throws, hence the test.
  if (next) next();
}

// Unlike the interstitial call, the fallback drops the callback, so no reward is paid without an
// ad. A caller must not rely on it to continue its flow.
void UiLinks::ShowRewardAds(World& world, std::function<void()> reward) {
  if (AdController* ads = Ads(world)) ads->ShowRewardAds(std::move(reward));
}

// Sends no event; it stores the position in the analytics part, where the next call overwrites it.
void UiLinks::SetAdVideoPositionName(World& world, const std::string& position) {
  if (AnalyticController* analytics = Analytics(world)) analytics->AdVideoPositionName = position;
}

void UiLinks::LogEvent(World& world, const std::string& name) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogEvent(name);
}

void UiLinks::LogEvent(World& world, const std::string& name, const std::string& param, int value) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogEvent(name, param, value);
}

void UiLinks::LogEvent(World& world, const std::string& name, const std::string& param, const std::string& value) {
  // The explicit optional makes even an empty string arrive as a present value, not as nullopt.
  if (AnalyticController* analytics = Analytics(world)) analytics->LogEvent(name, param, std::optional<std::string>(value));
}

void UiLinks::LogWatchVideoAd(World& world, const std::string& rewardType, const std::string& position) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogWatchVideoAd(rewardType, position);
}

void UiLinks::LogEconomyEarn(World& world, const std::string& position, const std::string& type, long long value) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogEconomyEarn(position, type, value);
}

void UiLinks::LogCrossScrollClick(World& world, const std::string& packageName) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogCrossScrollClick(packageName);
}

void UiLinks::LogCrossAdVideoClick(World& world, const std::string& productId) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogCrossAdVideoClick(productId);
}

void UiLinks::LogCrossAdVideoShow(World& world, const std::string& productId) {
  if (AnalyticController* analytics = Analytics(world)) analytics->LogCrossAdVideoShow(productId);
}

void UiLinks::PlayOneShot(World& world, const std::string& clip, float volume) {
  if (ApplicationRoot* root = Root(world))
    if (AudioController* audio = root->Audio.Get()) audio->PlayOneShot(clip, volume);
}

void UiLinks::OpenUrl(World& world, const std::string& url) {
  // The address is a build setting; it goes to the system as one argument, never through a
  // shell.
  if (Os* os = world.GetService<Os>()) {
    // A failure is only logged; the caller gets no result.
    if (!os->OpenUrl(url)) Log::Warning("Could not open " + url);
    return;
  }
  Log::Info("Open URL: " + url);
}

}  // namespace crease
