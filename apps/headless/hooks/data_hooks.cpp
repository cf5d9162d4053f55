// `get`: the player records as the data manager holds them at this moment.
#include "data/data_manager.h"
#include "headless/driver_hooks.h"
#include "headless/hooks/game_hooks.h"
#include "platform/store/json_codec.h"

namespace crease {

void FillDataHooks(DriverHooks& hooks) {
  hooks.GetRecord = [](App&, const std::string& record) {
    // The records exist once the game first used them; asking must not create them, since
    // creating them writes the store.
    if (!DataManager::HasInstance()) return HookAnswer::Failure("the player records are not loaded yet");
    DataManager& data = DataManager::Instance();
    std::string text;
    if (record == "user")
      text = JsonCodec::Serialize(data.UserData);
    else if (record == "settings")
      text = JsonCodec::Serialize(data.SettingData);
    else
      text = JsonCodec::Serialize(data.SaveGameData);
    return HookAnswer::Success(Json{{"json", text}});
  };
}

}  // namespace crease
