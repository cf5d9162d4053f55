#include "ui/ui_links.h"

#include "data/data_manager.h"
#include "flow/main_controller.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "ui/audio_controller.h"

namespace crease {

namespace {
MainController* Root(World& world) { return BaseController::GetMainController(world); }
}  // namespace

int UiLinks::CurrentLevelIndex(World& /*world*/) { return DataManager::Instance().UserData.CurrentLevel(); }

void UiLinks::LoadNextLevel(World& /*world*/) {}

void UiLinks::Replay(World& /*world*/) {}

bool UiLinks::CalculateLevelCanGo(World& /*world*/, int /*level*/) { return false; }

void UiLinks::HideAllGame(World& /*world*/) {}

void UiLinks::SetHideWinImage(World& /*world*/) {}

bool UiLinks::AdsInitialized(World& /*world*/) { return false; }

void UiLinks::InitRewardAndInterAds(World& /*world*/) {}

void UiLinks::LoadBannerBotWhenLoadSceneGameDone(World& /*world*/) {}

void UiLinks::SetResetWaitShowReward(World& /*world*/) {}

void UiLinks::ShowFullAdsWithMinDelay(World& /*world*/, std::function<void()> next) {
  if (next) next();
}

void UiLinks::ShowRewardAds(World& /*world*/, std::function<void()> /*reward*/) {}

void UiLinks::SetAdVideoPositionName(World& /*world*/, const std::string& /*position*/) {}

void UiLinks::LogEvent(World& /*world*/, const std::string& /*name*/) {}

void UiLinks::LogEvent(World& /*world*/, const std::string& /*name*/, const std::string& /*param*/, int /*value*/) {}

void UiLinks::LogEvent(World& /*world*/, const std::string& /*name*/, const std::string& /*param*/,
                       const std::string& /*value*/) {}

void UiLinks::LogWatchVideoAd(World& /*world*/, const std::string& /*rewardType*/, const std::string& /*position*/) {}

void UiLinks::LogEconomyEarn(World& /*world*/, const std::string& /*position*/, const std::string& /*type*/,
                             long long /*value*/) {}

void UiLinks::LogCrossScrollClick(World& /*world*/, const std::string& /*packageName*/) {}

void UiLinks::PlayOneShot(World& world, const std::string& clip, float volume) {
  if (MainController* root = Root(world))
    if (AudioController* audio = root->Audio.Get()) audio->PlayOneShot(clip, volume);
}

void UiLinks::OpenUrl(World& /*world*/, const std::string& url) { Log::Info("Open URL: " + url); }

}  // namespace crease
