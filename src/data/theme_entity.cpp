/*
 * Reads the theme table from JSON and converts single rows both ways; the table overload unwraps
 * "Params" and the Param overload fills each row.
 */
#include "data/theme_entity.h"

namespace crease {

// A row that leaves out "IsEnable" reads as disabled, and one without "LevelId" gets level 0,
// because the fields keep their initial values.
void ReadJson(const Json& value, ThemeEntity::Param& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "ThemeId", out.ThemeId, path);
  ReadJsonMember(value, "LevelId", out.LevelId, path);
  ReadJsonMember(value, "ThemeAssetId", out.ThemeAssetId, path);
  ReadJsonMember(value, "Price", out.Price, path);
  ReadJsonMember(value, "ListLevelId", out.ListLevelId, path);
  ReadJsonMember(value, "IsEnable", out.IsEnable, path);
}

void ReadJson(const Json& value, ThemeEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "Params", out.Params, path);
}

Json ToJsonValue(const ThemeEntity::Param& v) {
  Json j = Json::object();
  j["ThemeId"] = v.ThemeId;
  j["LevelId"] = v.LevelId;
  j["ThemeAssetId"] = v.ThemeAssetId;
  j["Price"] = v.Price;
  j["ListLevelId"] = ToJsonValue(v.ListLevelId);
  j["IsEnable"] = v.IsEnable;
  return j;
}

}  // namespace crease
