/*
 * Maps the settings record to a flat JSON object and back. The member names in both functions must
 * stay equal: a switch stored under another name would not be found and would keep its current
 * value.
 */
#include "data/setting_data.h"

namespace crease {

Json ToJsonValue(const SettingData& v) {
  Json j = Json::object();
  j["HasRate"] = v.HasRate();
  j["Sound"] = v.Sound();
  j["Music"] = v.Music();
  j["Notification"] = v.Notification();
  j["Vibration"] = v.Vibration();
  return j;
}

// Fields are set directly: decoding must not run the change hook.
void ReadJson(const Json& value, SettingData& out, std::string_view path) {
  RequireJsonObject(value, path);
  ReadJsonMember(value, "HasRate", out._hasRate, path);
  ReadJsonMember(value, "Sound", out._sound, path);
  ReadJsonMember(value, "Music", out._music, path);
  ReadJsonMember(value, "Notification", out._notification, path);
  ReadJsonMember(value, "Vibration", out._vibration, path);
}

}  // namespace crease
