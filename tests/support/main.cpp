#include <gtest/gtest.h>

#include "platform/log/log.h"
#ifdef CREASE_TESTS_WITH_GAME
#include "flow/game_components.h"
#include "support/game_state.h"
#else
#include "platform/engine_components.h"
#endif

namespace {

#ifdef CREASE_TESTS_WITH_GAME
// Every test starts from the shared state of a fresh run (tunables, constants, switches,
// run-time values, the data singleton), whatever a test before it in the same process left:
// a test passes or fails the same alone, under ctest, or in one run of the whole program.
class FreshGameState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { crease::testsupport::EndGameState(); }
};
#endif

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture what they need; nothing is printed unless a test asks for it.
  crease::Log::ClearSinks();
#ifdef CREASE_TESTS_WITH_GAME
  crease::RegisterGameComponents();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGameState);
#else
  crease::RegisterEngineComponents();
#endif
  return RUN_ALL_TESTS();
}
