#include "data/theme_asset_entity.h"

namespace crease {

void ReadJson(const Json& value, ThemeAssetEntity::Param& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "ThemeAssetId", out.ThemeAssetId, path);
  ReadJsonMember(value, "ThemeName", out.ThemeName, path);
  ReadJsonMember(value, "Icon", out.Icon, path);
  ReadJsonMember(value, "ThemeImg", out.ThemeImg, path);
}

void ReadJson(const Json& value, ThemeAssetEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "Params", out.Params, path);
}

Json ToJsonValue(const ThemeAssetEntity::Param& v) {
  Json j = Json::object();
  j["ThemeAssetId"] = v.ThemeAssetId;
  j["ThemeName"] = v.ThemeName;
  j["Icon"] = v.Icon;
  j["ThemeImg"] = v.ThemeImg;
  return j;
}

}  // namespace crease
