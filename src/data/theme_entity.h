#pragma once
// The theme table (resource "Data/Theme"): one row per theme, in table order.
//
// Shipped as JSON: {"Params":[{"ThemeId":1,"LevelId":0,"ThemeAssetId":1,"Price":0,
// "ListLevelId":["12","40"],"IsEnable":true}, ...]}. Missing members keep the defaults below.
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/json_codec.h"

namespace crease {

struct ThemeEntity {
  struct Param {
    /// Unique key.
    int ThemeId = 0;
    /// Level number whose win opens the theme's unlock run, and from which the theme counts
    /// as reached.
    int LevelId = 0;
    /// Key into the picture table.
    int ThemeAssetId = 0;
    /// Price in gems.
    int Price = 0;
    /// Level names of the theme's unlock run, in play order.
    std::vector<std::string> ListLevelId;
    /// Listed in the theme shop.
    bool IsEnable = false;

    friend bool operator==(const Param&, const Param&) = default;
  };

  std::vector<Param> Params;
};

void ReadJson(const Json& value, ThemeEntity::Param& out, std::string_view path);
void ReadJson(const Json& value, ThemeEntity& out, std::string_view path);
Json ToJsonValue(const ThemeEntity::Param& value);

}  // namespace crease
