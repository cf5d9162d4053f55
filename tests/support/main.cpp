#include <gtest/gtest.h>

#include "platform/log/log.h"
#ifdef CREASE_TESTS_WITH_GAME
#include "flow/game_components.h"
#else
#include "platform/engine_components.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture what they need; nothing is printed unless a test asks for it.
  crease::Log::ClearSinks();
#ifdef CREASE_TESTS_WITH_GAME
  crease::RegisterGameComponents();
#else
  crease::RegisterEngineComponents();
#endif
  return RUN_ALL_TESTS();
}
