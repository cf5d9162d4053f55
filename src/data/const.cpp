#include "data/const.h"

#include <cstdint>

#include "data/build_settings.h"

namespace crease {

const std::string CONST::POLICY_LINK = CREASE_POLICY_LINK;

int CONST::ReferenceScreenHeight(int deviceWidth, int deviceHeight) {
  // A zero width (a window not yet sized, a broken report) must not divide by zero.
  if (deviceWidth <= 0 || deviceHeight <= 0) return CANVAS_HEIGHT;
  return static_cast<int>(static_cast<int64_t>(deviceHeight) * CANVAS_WIDTH / deviceWidth);
}

void CONST::ResetToDefaults() {
  SCREEN_WIDTH = 0;
  SCREEN_HEIGHT = 0;
}

}  // namespace crease
