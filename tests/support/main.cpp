#include <gtest/gtest.h>

#include "platform/log/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests capture what they need; nothing is printed unless a test asks for it.
  crease::Log::ClearSinks();
  return RUN_ALL_TESTS();
}
