#pragma once
// The game's shared state (the holders and the data singleton) as a fresh run has it, for the
// fixtures of the game's test folders. Header only: the engine's own tests never include it.
#include <map>
#include <memory>
#include <string>

#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/game_info.h"
#include "platform/store/json_codec.h"
#include "platform/store/preference_store.h"

namespace crease::testsupport {

/// Tunables, constants, debug switches and run-time values back to their defaults.
inline void ResetHolders() {
  ConfigGame::ResetToDefaults();
  CONST::ResetToDefaults();
  ConfigDebug::ResetToDefaults();
  GameInfo::ResetToDefaults();
}

/// Tables served from texts (resource path -> JSON text), read when the game asks, so a test
/// may change a text before it loads the tables; a path not there, or a bad text, is missing.
inline DataManager::TableLoader TablesFrom(const std::map<std::string, std::string>& texts) {
  return [&texts](const std::string& path) -> std::shared_ptr<const Json> {
    auto it = texts.find(path);
    if (it == texts.end()) return nullptr;
    auto json = JsonCodec::Parse(it->second);
    return json ? std::make_shared<const Json>(std::move(*json)) : nullptr;
  };
}

/// Every table present and empty.
inline std::shared_ptr<const Json> EmptyTable(const std::string&) {
  static const auto empty = std::make_shared<const Json>(Json::parse(R"({"Params":[]})"));
  return empty;
}

/// Holders at their defaults and a new data singleton over `store` reading `tables`.
inline void BeginGameState(PreferenceStore* store, DataManager::TableLoader tables) {
  ResetHolders();
  DataManager::ResetInstance();
  DataManager::SetStore(store);
  DataManager::SetTableLoader(std::move(tables));
}

/// Drops the data singleton, its store and tables, and puts the holders back.
inline void EndGameState() {
  DataManager::ResetInstance();
  DataManager::SetStore(nullptr);
  DataManager::SetTableLoader(nullptr);
  ResetHolders();
}

}  // namespace crease::testsupport
