/*
 * Hands derived tests a ready game state: SetUp passes the store's address and the two tables to
 * BeginGameState, and TearDown ends that state while the store is still alive. The manager loads
 * on the first call to Data(), so a test that needs saved records puts them in the store before
 * that call.
 */
#pragma once
// A memory store, in-code theme tables and every shared holder at its defaults, for the tests
// of the data folder. The data manager is rebuilt for each test.
#include <gtest/gtest.h>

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
#include "support/game_state.h"

namespace crease {

class DataFixture : public ::testing::Test {
 protected:
  // Ids run 1, 3, 2, 4, so table order differs from id order. Theme 2 is disabled, and theme 4
  // names picture 9, which kAssets lacks.
  static constexpr const char* kThemes = R"({"Params":[
    {"ThemeId":1,"LevelId":0,"ThemeAssetId":1,"Price":0,"ListLevelId":[],"IsEnable":true},
    {"ThemeId":3,"LevelId":5,"ThemeAssetId":3,"Price":200,"ListLevelId":["12","40"],"IsEnable":true},
    {"ThemeId":2,"LevelId":10,"ThemeAssetId":2,"Price":300,"ListLevelId":["7"],"IsEnable":false},
    {"ThemeId":4,"LevelId":5,"ThemeAssetId":9,"Price":50,"ListLevelId":["8"],"IsEnable":true}
  ]})";
  static constexpr const char* kAssets = R"({"Params":[
    {"ThemeAssetId":1,"ThemeName":"Paper","Icon":"Sprites/Themes/icon_1","ThemeImg":"Sprites/Themes/bg_1"},
    {"ThemeAssetId":2,"ThemeName":"Sea","Icon":"Sprites/Themes/icon_2","ThemeImg":"Sprites/Themes/bg_2"},
    {"ThemeAssetId":3,"ThemeName":"Forest","Icon":"Sprites/Themes/icon_3","ThemeImg":"Sprites/Themes/bg_3"}
  ]})";

  void SetUp() override {
    tables = {{"Data/Theme", kThemes}, {"Data/ThemeAsset", kAssets}};
    testsupport::BeginGameState(&store, testsupport::TablesFrom(tables));
  }
  void TearDown() override { testsupport::EndGameState(); }
  static void ResetHolders() { testsupport::ResetHolders(); }
  // The marker keeps a missing key distinct from a stored empty text.
  std::string Stored(const std::string& key) const { return store.Get(key).value_or("<absent>"); }
  DataManager& Data() { return DataManager::Instance(); }

  MemoryPreferenceStore store;
  std::map<std::string, std::string> tables;
};

}  // namespace crease
