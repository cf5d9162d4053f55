/*
 * Converts the four remote-configuration records from JSON and back. Each ReadJson overload first
 * requires the value to be an object, then fills the record member by member, handing `path` on to
 * every helper it calls. The ToJsonValue overloads go the other way. Both directions spell out the
 * same key strings, so a key renamed in one must be renamed in the other, or a written record no
 * longer reads back in full.
 */
#include "data/config_entities.h"

namespace crease {

void ReadJson(const Json& value, AdKeyEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "banner", out.banner, path);
  ReadJsonMember(value, "interstitial", out.interstitial, path);
  ReadJsonMember(value, "reward_video", out.reward_video, path);
  ReadJsonMember(value, "reward_interstitial", out.reward_interstitial, path);
}

void ReadJson(const Json& value, ThemeRemoteEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "theme_id", out.theme_id, path);
  ReadJsonMember(value, "level_id", out.level_id, path);
  ReadJsonMember(value, "theme_asset_id", out.theme_asset_id, path);
  ReadJsonMember(value, "price", out.price, path);
  ReadJsonMember(value, "list_level", out.list_level, path);
}

void ReadJson(const Json& value, ItemScrollEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "package_name", out.package_name, path);
  ReadJsonMember(value, "icon_url", out.icon_url, path);
}

void ReadJson(const Json& value, ItemSnapAdEntity& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "package_name", out.package_name, path);
  ReadJsonMember(value, "icon_url", out.icon_url, path);
  ReadJsonMember(value, "game_name", out.game_name, path);
  ReadJsonMember(value, "title", out.title, path);
}

Json ToJsonValue(const AdKeyEntity& v) {
  // Each inner pair is a key and its value. An empty id is written as an empty string, not left
  // out, so all four keys appear in every result.
  return Json{{"banner", v.banner},
              {"interstitial", v.interstitial},
              {"reward_video", v.reward_video},
              {"reward_interstitial", v.reward_interstitial}};
}

Json ToJsonValue(const ThemeRemoteEntity& v) {
  Json j = Json::object();
  j["theme_id"] = v.theme_id;
  j["level_id"] = v.level_id;
  j["theme_asset_id"] = v.theme_asset_id;
  j["price"] = v.price;
  // The list of strings goes through ToJsonValue first, while the four numbers above are assigned
  // directly.
  j["list_level"] = ToJsonValue(v.list_level);
  return j;
}

Json ToJsonValue(const ItemScrollEntity& v) { return Json{{"package_name", v.package_name}, {"icon_url", v.icon_url}}; }

Json ToJsonValue(const ItemSnapAdEntity& v) {
  return Json{{"package_name", v.package_name}, {"icon_url", v.icon_url}, {"game_name", v.game_name}, {"title", v.title}};
}

}  // namespace crease
