// Remote-configuration documents and values: any document either is refused with a message
// or is served, fetched and copied into the tunables and the level order without a crash;
// every value read as a boolean or a number either reads or answers nothing. A served
// document is then played with: its theme corrections applied to the theme table, a level won
// and its level end left with the claim-more reward, as the game does with those values, and
// the gem balance must never be negative.
//
// Each input gets a small world of its own (the application root with its theme manager and
// remote configuration, the level progression and the HUD's controller, records in memory);
// the content (tables, the gem icon) is read once for every input, and nothing touches the
// disk per input.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "common/app.h"
#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "data/remote_config_controller.h"
#include "data/theme_manager.h"
#include "flow/level_scene_manager.h"
#include "flow/main_controller.h"
#include "fuzz_common.h"
#include "platform/audio/audio_source.h"
#include "platform/ports/clock.h"
#include "platform/ports/remote_config_service.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "ui/audio_controller.h"
#include "ui/button_claim_more.h"
#include "ui/ui_game_controller.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void ResetHolders() {
  crease::ConfigGame::ResetToDefaults();
  crease::CONST::ResetToDefaults();
  crease::ConfigDebug::ResetToDefaults();
  crease::GameInfo::ResetToDefaults();
}

void ReadValue(const std::string& text) {
  crease::RemoteConfigValue value(text, crease::RemoteValueSource::Remote);
  (void)value.BooleanValue();
  (void)value.LongValue();
}

// The served values as the game uses them: the theme corrections, then a won level whose
// level end is left with the claim-more reward (the reward times the multiplier).
void PlayWithValues(const std::map<std::string, std::string>& document) {
  crease::World world;
  world.SetService<crease::Clock>(
      std::make_shared<crease::ManualClock>(*crease::DateTime::Parse("2026-12-17T09:30:00+07:00").value));
  world.SetService<crease::RemoteConfigService>(std::make_shared<crease::SimulatedRemoteConfigService>(world, document));
  world.SetService<crease::Resources>(crease::fuzz::SharedContent());

  crease::SceneNode* rootNode = world.CreateNode("MainController");
  crease::SceneNode* audio = rootNode->CreateChild("Audio");
  audio->AddComponent<crease::AudioSource>();
  audio->AddComponent<crease::AudioController>();
  auto* themes = rootNode->CreateChild("Themes")->AddComponent<crease::ThemeManager>();
  auto* remote = rootNode->CreateChild("RemoteConfig")->AddComponent<crease::RemoteConfigController>();
  rootNode->AddComponent<crease::MainController>();
  world.Tick(kDt);

  // Without a services client the root has marked the configuration settled on the defaults;
  // the fetch is started here as the root starts it when the client is there.
  remote->SetFetchDone(false);
  remote->InitializeServices();
  for (int frame = 0; frame < 20 && !remote->IsLoaded(); ++frame) world.Tick(kDt);
  if (!remote->IsLoaded()) std::abort();  // a served document always settles the fetch
  themes->UpdateThemeDataFromRemoteConfig();

  auto* hud = world.CreateNode("UIGame")->AddComponent<crease::UIGameController>();
  auto* levels = world.CreateNode("LevelSceneManager")->AddComponent<crease::LevelSceneManager>();
  world.Tick(kDt);  // their first frames: the first level is asked for (there is no scene to load)
  levels->WinLevel();
  hud->GotoNextLevel(crease::ButtonClaimMore::MultipliedGems());
  // The level end's timeline: the gems fly and the counter counts up, the next level is asked for.
  for (int frame = 0; frame < 8; ++frame) world.Tick(0.5f);
  if (crease::DataManager::Instance().UserData.Gem() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(crease::fuzz::AsText(data, size));
  ReadValue(text);

  std::map<std::string, std::string> document;
  std::string error;
  if (!crease::ParseRemoteConfigDocument(text, "the document", document, error)) {
    if (error.empty()) std::abort();  // a refused document always says why
    return 0;
  }
  for (const auto& [key, value] : document) ReadValue(value);

  ResetHolders();
  crease::MemoryPreferenceStore store;
  crease::DataManager::ResetInstance();
  crease::DataManager::SetStore(&store);
  crease::DataManager::SetTableLoader([](const std::string& path) { return crease::fuzz::SharedContent()->LoadJson(path); });
  PlayWithValues(document);
  crease::DataManager::ResetInstance();
  crease::DataManager::SetTableLoader({});
  crease::DataManager::SetStore(nullptr);
  ResetHolders();
  return 0;
}
