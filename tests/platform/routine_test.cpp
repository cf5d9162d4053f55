/*
 * Checks in which frame a routine resumes after each kind of wait, and what ends it early. Host's
 * routines note a label with the world's current frame number at each stage, and the tests advance
 * the world by fixed steps and look the labels up afterwards. Many tests tick once before starting
 * a routine, so that its first mark falls in frame 1 and cannot be confused with the 0 that stands
 * for no mark.
 */
#include <gtest/gtest.h>

#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "support/param_name.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Host : public Component {
  CREASE_COMPONENT(Host)
 public:
  std::vector<std::pair<std::string, uint64_t>> marks;  // what happened in which frame

  // Labels are stored in the order they happen, stamped with the frame count at the moment of the
  // call.
  void Mark(const std::string& what) { marks.emplace_back(what, GetWorld().FrameCount()); }

  Routine Seconds(double s) {
    Mark("start");
    co_await WaitSeconds(s);
    Mark("resumed");
  }
  Routine Frames() {
    co_await WaitFrame();
    Mark("f1");
    co_await WaitFrame();
    Mark("f2");
  }
  Routine EndOfFrame() {
    co_await WaitEndOfFrame();
    Mark("eof");
  }
  // The routine keeps the pointer and reads it again on later frames, so the flag must outlive the
  // routine.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine Inner() {
    Mark("inner-start");
    co_await WaitSeconds(0.1);
    Mark("inner-end");
  }
  Routine Outer() {
    co_await Inner();
    Mark("outer-after");
  }
  // Stopping does not cut the running code short: the body carries on to its next co_await and is
  // not resumed from there.
  Routine StopsItself() {
    Mark("a");
    StopAllRoutines();
    co_await WaitFrame();
    Mark("never");
  }
};

// Gives the frame of the first matching mark, or 0 if there is none. A mark made before the first
// tick also gives 0.
uint64_t FrameOf(const Host& h, const std::string& what) {
  for (auto& [w, f] : h.marks)
    if (w == what) return f;
  return 0;
}

struct SecondsCase {
  double seconds;
  // Counted from the frame the routine started in: at 60 frames a second, 0.05 s is 3 frames, and
  // 0.31 s is 18.6, which becomes 19.
  uint64_t framesLater;
};

class RoutineSeconds : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(RoutineSeconds, ResumesInTheFirstFrameAtLeastThatLate) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  w.Tick(kDt);  // frame 1
  h->StartRoutine(h->Seconds(GetParam().seconds));
  // Forty frames leave room for the longest case, which needs 19.
  w.RunFrames(40, kDt);
  EXPECT_EQ(FrameOf(*h, "start"), 1u);
  EXPECT_EQ(FrameOf(*h, "resumed"), 1u + GetParam().framesLater);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineSeconds,
                         ::testing::Values(SecondsCase{0.0, 1},      // zero: next frame
                                           SecondsCase{0.05, 3},     // exact multiple of dt
                                           SecondsCase{0.25, 15},
                                           SecondsCase{0.3, 18},
                                           SecondsCase{0.31, 19}),   // rounds up to a whole frame
                         [](const auto& info) { return testsupport::NumberInName(info.param.seconds) + "s"; });

TEST(Routine, FrameAndEndOfFrameWaits) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  w.Tick(kDt);
  h->StartRoutine(h->Frames());
  h->StartRoutine(h->EndOfFrame());  // started outside a frame: the next frame's end
  w.RunFrames(3, kDt);
  EXPECT_EQ(FrameOf(*h, "f1"), 2u);
  EXPECT_EQ(FrameOf(*h, "f2"), 3u);
  EXPECT_EQ(FrameOf(*h, "eof"), 2u);
}

TEST(Routine, UntilChecksOncePerFrame) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  bool flag = false;
  h->StartRoutine(h->Until(&flag));
  w.RunFrames(3, kDt);
  EXPECT_EQ(FrameOf(*h, "until"), 0u);
  flag = true;
  w.Tick(kDt);
  // Three frames passed with the flag false, so the fourth is the first whose check can succeed.
  EXPECT_EQ(FrameOf(*h, "until"), 4u);
}

TEST(Routine, InnerRoutineRunsToItsEndFirst) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  w.Tick(kDt);
  h->StartRoutine(h->Outer());
  EXPECT_EQ(FrameOf(*h, "inner-start"), 1u);  // started at once
  w.RunFrames(10, kDt);
  // The inner wait of 0.1 s is 6 frames, counted from frame 1.
  EXPECT_EQ(FrameOf(*h, "inner-end"), 7u);
  EXPECT_EQ(FrameOf(*h, "outer-after"), 7u);  // same frame as the inner end
}

TEST(Routine, EndsWhenNodeIsDeactivatedOrDestroyedOrStopped) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  h->StartRoutine(h->Seconds(0.1));
  h->Node()->SetActive(false);
  // Deactivating the node ends the routine at once, with no tick in between, and the node's later
  // reactivation does not bring it back.
  EXPECT_EQ(w.Routines().Count(), 0u);
  h->Node()->SetActive(true);
  RoutineHandle r = h->StartRoutine(h->Seconds(0.1));
  h->StopRoutine(r);
  EXPECT_FALSE(w.Routines().IsRunning(r));
  h->StartRoutine(h->Seconds(0.1));
  w.Destroy(h->Node());
  w.Tick(kDt);
  EXPECT_EQ(w.Routines().Count(), 0u);
}

TEST(Routine, DisablingOnlyTheComponentKeepsItsRoutines) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  w.Tick(kDt);
  h->StartRoutine(h->Seconds(0.05));
  h->SetEnabled(false);
  w.RunFrames(5, kDt);
  // The wait is 3 frames, so five frames are enough for it to end while the component is disabled.
  EXPECT_NE(FrameOf(*h, "resumed"), 0u);
}

TEST(Routine, ARoutineMayStopItself) {
  World w;
  auto* h = w.CreateNode("h")->AddComponent<Host>();
  h->StartRoutine(h->StopsItself());
  w.RunFrames(3, kDt);
  // This mark would come after a frame wait, in frame 1 or later, so 0 here can only mean it was
  // not made.
  EXPECT_EQ(FrameOf(*h, "never"), 0u);
  EXPECT_EQ(w.Routines().Count(), 0u);
}

}  // namespace
}  // namespace crease
