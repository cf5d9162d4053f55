/*
 * Keeps the player's gem balance in the shared user record and passes small requests on to
 * platform services. Gem changes are stored first, so the counter refresh and the log see the new
 * balance. Services are looked up at each call and may be absent.
 */
#include "data/application_root.h"

#include "data/data_manager.h"
#include "data/saturating.h"
#include "platform/log/log.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/scene/world.h"

namespace crease {

namespace {
UserData& User() { return DataManager::Instance().UserData; }
}  // namespace

int ApplicationRoot::GemBalance(int64_t amount) { return Saturating::Clamp(amount, 0); }

void ApplicationRoot::AddGem(int val) {
  // Widened to 64 bits before adding, so the sum cannot overflow int; balance 5 with val -8 gives
  // -3, stored as 0.
  User().SetGem(GemBalance(int64_t{User().Gem()} + val));
  RefreshGemCounter();
  Log::Info("==> Gem: normal " + std::to_string(val) + " " + std::to_string(User().Gem()));
}

void ApplicationRoot::AddGemSilent(int val) {
  User().SetGem(GemBalance(int64_t{User().Gem()} + val));
  Log::Info("==> Gem: slient " + std::to_string(val) + " " + std::to_string(User().Gem()));
}

bool ApplicationRoot::SpendGem(int val) {
  // Tested before any write, so a refusal leaves the balance untouched; spending 10 of 10 passes.
  if (User().Gem() < val) {
    Log::Info("You not enough Gem!");
    return false;
  }
  User().SetGem(GemBalance(int64_t{User().Gem()} - val));
  RefreshGemCounter();
  return true;
}

void ApplicationRoot::DiffGem(int val) {
  // Unlike SpendGem, a shortfall empties the balance: 3 less 5 stores 0.
  User().SetGem(User().Gem() < val ? 0 : GemBalance(int64_t{User().Gem()} - val));
  RefreshGemCounter();
}

bool ApplicationRoot::CheckInternetReachable() {
  const Os* os = GetWorld().GetService<Os>();
  // Without an Os service the answer is true.
  if (os && !os->IsNetworkReachable()) {
    Log::Info("Error. Check internet connection!");
    return false;
  }
  return true;
}

void ApplicationRoot::OpenAppInStore() {
  if (Os* os = GetWorld().GetService<Os>()) os->OpenUrl(StoreLink(os->PackageId()));
}

void ApplicationRoot::PreDownloadImage(const std::string& mediaUrl, bool isCache) {
  if (ImageFetcher* images = GetWorld().GetService<ImageFetcher>()) images->Fetch(mediaUrl, isCache, nullptr);
}

}  // namespace crease
