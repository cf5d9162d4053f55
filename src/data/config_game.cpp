/*
 * Builds the default play order and puts the tunables back to their defaults. The reset expands
 * the same table that declares the tunables, and the row for LevelOrderList calls
 * DefaultLevelOrderList, so a reset also builds the order afresh.
 */
#include "data/config_game.h"

namespace crease {

std::vector<std::string> ConfigGame::DefaultLevelOrderList() {
  // The play order of the shipped levels. Some levels come back later in the order on purpose
  // (for example "36" at positions 56 and 101); the closing screen ends the list.
  static constexpr int kOrder[] = {
      1,   3,   116, 11,  16,  204, 17,  18,  118, 22,  23,  143, 41,  33,  117, 4,   2,   135, 8,   10,   // 1-20
      139, 26,  7,   198, 12,  13,  126, 14,  15,  137, 19,  20,  29,  24,  27,  5,   6,   9,   21,  25,   // 21-40
      28,  32,  30,  54,  35,  31,  39,  47,  34,  60,  52,  56,  43,  51,  40,  36,  62,  42,  45,  59,   // 41-60
      37,  50,  48,  44,  55,  53,  38,  49,  46,  57,  58,  76,  94,  95,  84,  89,  64,  78,  83,  74,   // 61-80
      68,  93,  75,  79,  80,  88,  92,  69,  91,  96,  73,  149, 87,  65,  71,  85,  97,  81,  100, 90,   // 81-100
      36,  124, 96,  93,  75,  79,  194, 38,  88,  195, 92,  69,  100, 73,  168, 43,  87,  80,  65,  197,  // 101-120
      97,  98,  91,  81,  90,  44,  193, 57,  61,  70,  71,  77,  201, 119, 56,  5,   122, 123, 206, 136,  // 121-140
      129, 82,  72,  63,  145, 134, 104, 144, 140, 146, 205, 147, 148, 151, 152, 153, 170, 107, 155, 189,  // 141-160
      64,  179, 150, 149, 128, 133, 42,  105, 188, 45,  46,  202, 83,  163, 86,  203, 37,  161, 59,  208,  // 161-180
      121, 154, 199, 130, 74,  173, 141, 76,  142, 131, 95,  187, 55,  62,  138, 186, 185, 120, 53,  48,   // 181-200
      49,  108, 181, 58,  99,  52,  166, 67,  159, 94,  50,  209, 211, 51,  40,                            // 201-215
  };
  std::vector<std::string> list;
  list.reserve(std::size(kOrder) + 1);
  // Names are plain decimal text without padding: 3 becomes "3" and 116 becomes "116".
  for (int level : kOrder) list.push_back(std::to_string(level));
  // After 215 numbers this entry has index 215, which equals CONST::MAX_LEVEL. A change to the
  // number of levels above must change that constant too.
  list.emplace_back("LevelComingSoon");
  return list;
}

void ConfigGame::ResetToDefaults() {
// Turns each table row into one assignment and ignores its type: the GemWinLevel row becomes
// `GemWinLevel = 25;`, and a row whose default is {} empties its list.
#define CREASE_RESET_TUNABLE(type, name, value) name = value;
  CREASE_CONFIG_GAME_TUNABLES(CREASE_RESET_TUNABLE)
#undef CREASE_RESET_TUNABLE
}

}  // namespace crease
