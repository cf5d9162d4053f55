#pragma once
// Records of the remote tunables (ConfigGame). Plain data: every member defaults to empty,
// and their JSON forms use the member names as written here.
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/json_codec.h"

namespace crease {

/// Ad unit ids per ad format; an empty one leaves the built-in id of that format in force.
struct AdKeyEntity {
  std::string banner;
  std::string interstitial;
  std::string reward_video;
  std::string reward_interstitial;

  friend bool operator==(const AdKeyEntity&, const AdKeyEntity&) = default;
};

/// A correction to one theme row.
struct ThemeRemoteEntity {
  int theme_id = 0;
  int level_id = 0;
  int theme_asset_id = 0;
  int price = 0;
  std::vector<std::string> list_level;

  friend bool operator==(const ThemeRemoteEntity&, const ThemeRemoteEntity&) = default;
};

/// One promoted app icon.
struct ItemScrollEntity {
  std::string package_name;
  std::string icon_url;

  friend bool operator==(const ItemScrollEntity&, const ItemScrollEntity&) = default;
};

/// One promoted app card.
struct ItemSnapAdEntity {
  std::string package_name;
  std::string icon_url;
  std::string game_name;
  std::string title;

  friend bool operator==(const ItemSnapAdEntity&, const ItemSnapAdEntity&) = default;
};

void ReadJson(const Json& value, AdKeyEntity& out, std::string_view path);
void ReadJson(const Json& value, ThemeRemoteEntity& out, std::string_view path);
void ReadJson(const Json& value, ItemScrollEntity& out, std::string_view path);
void ReadJson(const Json& value, ItemSnapAdEntity& out, std::string_view path);
Json ToJsonValue(const AdKeyEntity& value);
Json ToJsonValue(const ThemeRemoteEntity& value);
Json ToJsonValue(const ItemScrollEntity& value);
Json ToJsonValue(const ItemSnapAdEntity& value);

}  // namespace crease
