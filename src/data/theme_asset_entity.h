#pragma once
// The theme picture table (resource "Data/ThemeAsset"): one row per picture, in table order.
//
// Shipped as JSON: {"Params":[{"ThemeAssetId":1,"ThemeName":"Paper","Icon":"Sprites/Themes/icon_1",
// "ThemeImg":"Sprites/Themes/bg_1"}, ...]}. The sprites are resource paths; the interface loads
// them when it shows them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/json_codec.h"

namespace crease {

struct ThemeAssetEntity {
  struct Param {
    /// Unique key.
    int ThemeAssetId = 0;
    std::string ThemeName;
    /// Sprite path of the shop item and run icon.
    std::string Icon;
    /// Sprite path of the level background.
    std::string ThemeImg;

    friend bool operator==(const Param&, const Param&) = default;
  };

  std::vector<Param> Params;
};

void ReadJson(const Json& value, ThemeAssetEntity::Param& out, std::string_view path);
void ReadJson(const Json& value, ThemeAssetEntity& out, std::string_view path);
Json ToJsonValue(const ThemeAssetEntity::Param& value);

}  // namespace crease
