// The debug log: a diversion takes every line from the registered sinks for as long as it
// lives, the innermost of nested ones wins, and the registered sinks get lines again after.
#include <gtest/gtest.h>

#include "platform/log/log.h"

namespace crease {
namespace {

TEST(Log, ADiversionTakesEveryLineFromTheRegisteredSinksUntilItEnds) {
  auto registered = std::make_shared<CaptureLogSink>();
  auto outer = std::make_shared<CaptureLogSink>();
  auto inner = std::make_shared<CaptureLogSink>();
  ScopedLogSinks sinks({registered});
  Log::Info("before");
  {
    ScopedLogDivert a(outer);
    Log::Error("to outer");
    {
      ScopedLogDivert b(inner);
      Log::Warning("to inner");
    }
    Log::Info("to outer again");
  }
  Log::Info("after");
  EXPECT_EQ(registered->Texts(), (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(outer->Texts(), (std::vector<std::string>{"to outer", "to outer again"}));
  EXPECT_EQ(inner->Texts(), (std::vector<std::string>{"to inner"}));
  EXPECT_EQ(outer->Lines().front().level, LogLevel::Error);
}

}  // namespace
}  // namespace crease
