/*
 * Converts the picture table from JSON and single rows in both directions. The table overload only
 * unwraps "Params" and leaves the rows to the Param overload, where a missing member keeps its
 * zero or empty default.
 */
#include "data/theme_asset_entity.h"

namespace crease {

void ReadJson(const Json& value, ThemeAssetEntity::Param& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "ThemeAssetId", out.ThemeAssetId, path);
  ReadJsonMember(value, "ThemeName", out.ThemeName, path);
  ReadJsonMember(value, "Icon", out.Icon, path);
  ReadJsonMember(value, "ThemeImg", out.ThemeImg, path);
  ReadJsonMember(value, "TitleColor", out.TitleColor, path);
  ReadJsonMember(value, "HintColor", out.HintColor, path);
  ReadJsonMember(value, "HintPlateColor", out.HintPlateColor, path);
  ReadJsonMember(value, "CounterColor", out.CounterColor, path);
}

void ReadJson(const Json& value, ThemeAssetEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "Params", out.Params, path);
}

// The first four members are written even when they are empty, unlike the colours. A row with only
// TitleColor set therefore gives five members, and one without colours gives four.
Json ToJsonValue(const ThemeAssetEntity::Param& v) {
  Json j = Json::object();
  j["ThemeAssetId"] = v.ThemeAssetId;
  j["ThemeName"] = v.ThemeName;
  j["Icon"] = v.Icon;
  j["ThemeImg"] = v.ThemeImg;
  // Written only when set, so a row from an older table writes back as it was read.
  for (auto [key, colour] : {std::pair{"TitleColor", &v.TitleColor}, std::pair{"HintColor", &v.HintColor},
                             std::pair{"HintPlateColor", &v.HintPlateColor}, std::pair{"CounterColor", &v.CounterColor}})
    if (!colour->empty()) j[key] = *colour;
  return j;
}

}  // namespace crease
