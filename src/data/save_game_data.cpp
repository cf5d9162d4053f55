/*
 * Converts the progress record to JSON and back. Theme stats become a nested object, because JSON
 * member names are strings and the ids have to be written as decimal text. On reading, the five
 * counters go through StoredCount, which caps large values and rejects negative ones, while the
 * other plain fields are taken as stored. The fields are filled one after another, so a throw can
 * leave the caller's record partly updated.
 */
#include "data/save_game_data.h"

#include "data/stored_count.h"

#include <charconv>
#include <string>

namespace crease {

Json ThemeStatToJson(const OrderedIntMap<int>& stats) {
  Json j = Json::object();
  for (const auto& [id, stat] : stats) j[std::to_string(id)] = stat;
  return j;
}

Json ToJsonValue(const SaveGameData& v) {
  Json j = Json::object();
  j["NumLevelCompleted"] = v.NumLevelCompleted;
  j["NumVideoAdView"] = v.NumVideoAdView;
  j["NumInterAdView"] = v.NumInterAdView;
  j["UserActiveSession"] = v.UserActiveSession;
  j["UserActiveDay"] = v.UserActiveDay;
  j["LastActiveDateTime"] = ToJsonValue(v.LastActiveDateTime);
  j["CurrentThemeId"] = v.CurrentThemeId;
  j["ListThemeStat"] = ThemeStatToJson(v.ListThemeStat);
  j["ThemeProgressId"] = v.ThemeProgressId;
  j["ThemeProgressCurrentNumLevel"] = v.ThemeProgressCurrentNumLevel;
  j["NotifyNewThemeUnlocked"] = v.NotifyNewThemeUnlocked;
  return j;
}

namespace {

void ReadThemeStats(const Json& value, OrderedIntMap<int>& stats, std::string_view path) {
  RequireJsonObject(value, path);
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    const std::string memberPath = JsonMemberPath(path, key);
    int id = 0;
    // The whole name must be one int: "12a" stops before the "a" and is refused, as are "+1" and a
    // number too large for int. "07" is accepted and means theme 7.
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (key.empty() || ec != std::errc() || end != key.data() + key.size())
      throw JsonCodecError("member \"" + memberPath + "\": the name is not a theme id");
    int stat = 0;
    // Null is skipped only after the name has been checked, so {"3":null} changes nothing while
    // {"x":null} still throws.
    if (it->is_null()) continue;
    ReadJson(*it, stat, memberPath);
    stats.Set(id, stat);
  }
}

}  // namespace

void ReadJson(const Json& value, SaveGameData& out, std::string_view path) {
  RequireJsonObject(value, path);
  StoredCount::ReadMember(value, "NumLevelCompleted", out.NumLevelCompleted, path);
  StoredCount::ReadMember(value, "NumVideoAdView", out.NumVideoAdView, path);
  StoredCount::ReadMember(value, "NumInterAdView", out.NumInterAdView, path);
  StoredCount::ReadMember(value, "UserActiveSession", out.UserActiveSession, path);
  StoredCount::ReadMember(value, "UserActiveDay", out.UserActiveDay, path);
  ReadJsonMember(value, "LastActiveDateTime", out.LastActiveDateTime, path);
  ReadJsonMember(value, "CurrentThemeId", out.CurrentThemeId, path);
  // With a new record, {"3":1} gives the stats {1: 2, 3: 1}; an absent or null member leaves just
  // {1: 2}.
  if (auto it = value.find("ListThemeStat"); it != value.end() && !it->is_null())
    ReadThemeStats(*it, out.ListThemeStat, JsonMemberPath(path, "ListThemeStat"));
  ReadJsonMember(value, "ThemeProgressId", out.ThemeProgressId, path);
  ReadJsonMember(value, "ThemeProgressCurrentNumLevel", out.ThemeProgressCurrentNumLevel, path);
  ReadJsonMember(value, "NotifyNewThemeUnlocked", out.NotifyNewThemeUnlocked, path);
}

}  // namespace crease
