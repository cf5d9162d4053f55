/*
 * Checks the order and lifetime rules for signal listeners: calls follow registration, an emission
 * under way ignores listeners added during it but honours removals, and a listener tied to a
 * component goes when that component does. Listeners write into locals captured by reference, and
 * the assertions then compare those records.
 */
#include <gtest/gtest.h>

#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/signal/signal.h"

namespace crease {
namespace {

class Owner : public Component {
  CREASE_COMPONENT(Owner)
};

TEST(Signal, ListenersRunInRegistrationOrderWithTheArgument) {
  Signal<bool> s;
  std::vector<std::string> calls;
  s.AddListener([&](bool v) { calls.push_back(std::string("a") + (v ? "1" : "0")); });
  s.AddListener([&](bool v) { calls.push_back(std::string("b") + (v ? "1" : "0")); });
  s.Invoke(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Signal, AddingDuringEmissionWaitsForTheNextOne) {
  Signal<> s;
  int late = 0;
  s.AddListener([&] { s.AddListener([&] { ++late; }); });
  s.Invoke();
  EXPECT_EQ(late, 0);
  s.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(Signal, RemovingDuringEmissionSkipsListenersNotYetRun) {
  Signal<> s;
  std::vector<int> calls;
  // The first listener captures this by reference and reads it on Invoke, by which time the
  // assignment below has stored the real id.
  ListenerId second = 0;
  s.AddListener([&] {
    calls.push_back(1);
    s.RemoveListener(second);
  });
  second = s.AddListener([&] { calls.push_back(2); });
  s.AddListener([&] { s.RemoveAllListeners(); calls.push_back(3); });
  s.Invoke();
  s.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_EQ(s.ListenerCount(), 0u);
}

TEST(Signal, ListenerOfDestroyedOwnerIsDropped) {
  World w;
  auto* o = w.CreateNode("o")->AddComponent<Owner>();
  Signal<std::string> s;
  std::string got;
  s.AddListener([&](std::string t) { got += t; }, o);
  s.Invoke("x");
  w.Destroy(o->Node());
  // Ticks once so the destruction takes effect before the second emission.
  w.Tick(0.1f);
  s.Invoke("y");
  EXPECT_EQ(got, "x");
  EXPECT_EQ(s.ListenerCount(), 0u);
}

TEST(Signal, SpyRecordsEmissions) {
  Signal<bool> s;
  SignalSpy<bool> spy(s);
  s.Invoke(true);
  s.Invoke(false);
  ASSERT_EQ(spy.Count(), 2u);
  EXPECT_FALSE(std::get<0>(spy.calls[1]));
}

}  // namespace
}  // namespace crease
