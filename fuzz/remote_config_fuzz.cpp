// Remote-configuration documents and values: any document either is refused with a message
// or is served, fetched and copied into the tunables and the level order without a crash;
// every value read as a boolean or a number either reads or answers nothing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "fuzz_common.h"
#include "platform/ports/clock.h"
#include "platform/ports/remote_config_service.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& DocumentFile() {
  static const fs::path file = fs::temp_directory_path() / ("crease_remote_fuzz_" + std::to_string(::getpid()) + ".json");
  return file;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(crease::fuzz::AsText(data, size));
  ReadValue(text);

  std::ofstream(DocumentFile(), std::ios::binary | std::ios::trunc) << text;
  std::map<std::string, std::string> document;
  std::string error;
  if (!crease::ReadRemoteConfigDocument(DocumentFile().string(), document, error)) {
    if (error.empty()) std::abort();  // a refused document always says why
    return 0;
  }
  for (const auto& [key, value] : document) ReadValue(value);

  ResetHolders();
  crease::MemoryPreferenceStore store;
  crease::DataManager::ResetInstance();
  crease::DataManager::SetStore(&store);
  {
    crease::World world;
    world.SetService<crease::Clock>(
        std::make_shared<crease::ManualClock>(*crease::DateTime::Parse("2026-12-17T09:30:00+07:00").value));
    world.SetService<crease::RemoteConfigService>(
        std::make_shared<crease::SimulatedRemoteConfigService>(world, document));
    auto* controller = world.CreateNode("RemoteConfig")->AddComponent<crease::RemoteConfigController>();
    controller->InitializeServices();
    for (int frame = 0; frame < 20 && !controller->IsLoaded(); ++frame) world.Tick(1.0f / 60.0f);
    if (!controller->IsLoaded()) std::abort();  // a served document always settles the fetch
  }
  crease::DataManager::ResetInstance();
  crease::DataManager::SetStore(nullptr);
  ResetHolders();
  return 0;
}
