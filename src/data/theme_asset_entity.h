#pragma once
// The theme picture table (resource "Data/ThemeAsset"): one row per picture, in table order.
//
// Shipped as JSON: {"Params":[{"ThemeAssetId":1,"ThemeName":"Paper","Icon":"Sprites/Themes/icon_1",
// "ThemeImg":"Sprites/Themes/bg_1", "TitleColor":"#2E3A59", ...}, ...]}. The sprites are resource
// paths; the interface loads them when it shows them. The HUD text colours are optional
// ("#RRGGBB" or "#RRGGBBAA"): a table without them keeps the interface's own colours.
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
    /// Colours of the HUD's texts over this background: the level title, the tap hint and the
    /// plate behind it, the gem counter. Empty: the interface's own.
    std::string TitleColor;
    std::string HintColor;
    std::string HintPlateColor;
    std::string CounterColor;

    friend bool operator==(const Param&, const Param&) = default;
  };

  std::vector<Param> Params;
};

void ReadJson(const Json& value, ThemeAssetEntity::Param& out, std::string_view path);
void ReadJson(const Json& value, ThemeAssetEntity& out, std::string_view path);
Json ToJsonValue(const ThemeAssetEntity::Param& value);

}  // namespace crease
