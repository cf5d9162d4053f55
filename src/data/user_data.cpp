/*
 * Converts the user record to and from JSON, one member per field.
 */
#include "data/user_data.h"

#include "data/stored_count.h"

namespace crease {

Json ToJsonValue(const UserData& v) {
  Json j = Json::object();
  j["CurrentLevel"] = v.CurrentLevel();
  j["Gem"] = v.Gem();
  j["IsFirstOpen"] = v.IsFirstOpen();
  j["IsAcceptGDPR"] = v.IsAcceptGDPR();
  return j;
}

// Fields are set directly: decoding must not run the change hook.
void ReadJson(const Json& value, UserData& out, std::string_view path) {
  RequireJsonObject(value, path);
  // The two integers go through StoredCount, the flags through the plain reader. A key changed
  // here must change in ToJsonValue too, or saved values are not found.
  StoredCount::ReadMember(value, "CurrentLevel", out._currentLevel, path);
  StoredCount::ReadMember(value, "Gem", out._gem, path);
  ReadJsonMember(value, "IsFirstOpen", out._isFirstOpen, path);
  ReadJsonMember(value, "IsAcceptGDPR", out._isAcceptGDPR, path);
}

}  // namespace crease
