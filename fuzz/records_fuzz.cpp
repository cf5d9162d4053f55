// The three stored records as the store hands them back: any text either decodes or is
// refused with a message, and whatever decodes writes back to a text that decodes to the same
// record (a record that did not survive its own save would lose progress on the next launch).
#include <cstdlib>
#include <string>

#include "data/save_game_data.h"
#include "data/setting_data.h"
#include "data/user_data.h"
#include "fuzz_common.h"
#include "platform/store/json_codec.h"

namespace {

template <class Record>
void DecodeAndRoundTrip(std::string_view text) {
  Record record;
  std::string error;
  if (!crease::JsonCodec::DecodeAs(text, record, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  const std::string saved = crease::JsonCodec::Serialize(record);
  Record again;
  if (!crease::JsonCodec::DecodeAs(saved, again, &error)) std::abort();
  if (crease::JsonCodec::Serialize(again) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = crease::fuzz::AsText(data, size);
  DecodeAndRoundTrip<crease::UserData>(text);
  DecodeAndRoundTrip<crease::SettingData>(text);
  DecodeAndRoundTrip<crease::SaveGameData>(text);
  return 0;
}
