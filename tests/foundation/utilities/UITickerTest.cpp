/*
 * Tests a ticker that calls UI callbacks at fixed intervals of unscaled time, so that paused game
 * time does not stop them. A subscription is identified by owner and key, and its next due time is
 * counted from when it last ran. The tests step the clock by hand and look at late frames,
 * repeated subscriptions, throwing callbacks and changes made during a pass. The single ticker
 * object persists, is created on demand and is not created once the runtime is quitting.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/utilities/UITicker.h"
#include "support/TestWorld.h"

using namespace engine;
using Dunmarrow::UI::UITicker;

namespace {

class UITickerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    UITicker::ResetStatics();
  }
  void TearDown() override {
    UITicker::ResetStatics();
    TestWorld::TearDown();
  }
  // Frames of dt until the unscaled clock reaches t.
  void RunUntil(double t, double dt = 0.1) {
    while (Time::unscaledTimeAsDouble() + 1e-9 < t) rt().Tick(dt);
  }
};

TEST_F(UITickerTest, FirstCallOneIntervalLaterThenFromWhenItRan) {
  RunUntil(10.0);
  UITicker* ticker = UITicker::Instance();
  ASSERT_NE(ticker, nullptr);
  std::vector<float> calls;
  int owner = 0;
  // Subscribed at 10.0, so the first call is due at 10.5 and nothing may run at 10.4.
  ticker->Subscribe(&owner, "refresh", [&] { calls.push_back(Time::unscaledTime()); }, 0.5f);
  RunUntil(10.4);
  EXPECT_TRUE(calls.empty());
  rt().Tick(0.5);  // the frame comes late, at 10.9
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0], 10.9f, 1e-4);
  // Counted from the actual call, 10.9 + 0.5 = 11.4, and not from the planned time, which would
  // give 11.0.
  EXPECT_NEAR(ticker->Find(&owner, "refresh")->nextTime, 11.4f, 1e-4);
  rt().Tick(5.0);  // a long stall gives one call, not a burst
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(UITickerTest, SameOwnerAndKeyOnlyChangesTheInterval) {
  UITicker* ticker = UITicker::Instance();
  int owner = 0, other = 0;
  int a = 0, b = 0;
  ticker->Subscribe(&owner, "tick", [&] { ++a; }, 1.0f);
  RunUntil(0.3);
  // The new callback takes the place of the old one, and the due time restarts from now: 0.3 + 0.2
  // = 0.5. That is why b has run once and a never.
  ticker->Subscribe(&owner, "tick", [&] { ++b; }, 0.2f);
  // The same key under another owner is a separate subscription. Owners are told apart by address.
  ticker->Subscribe(&other, "tick", [] {}, 1.0f);
  EXPECT_EQ(ticker->SubscriptionCount(), 2u);
  EXPECT_FLOAT_EQ(ticker->Find(&owner, "tick")->interval, 0.2f);
  EXPECT_NEAR(ticker->Find(&owner, "tick")->nextTime, Time::unscaledTime() + 0.2f, 1e-5);
  RunUntil(0.5);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  ticker->Unsubscribe(&owner, "tick");
  EXPECT_EQ(ticker->Find(&owner, "tick"), nullptr);
  EXPECT_EQ(ticker->SubscriptionCount(), 1u);
}

TEST_F(UITickerTest, IgnoresBadSubscriptionsAndSurvivesThrowingCallbacks) {
  UITicker* ticker = UITicker::Instance();
  int owner = 0;
  ticker->Subscribe(&owner, "zero", [] {}, 0.0f);
  ticker->Subscribe(&owner, "negative", [] {}, -1.0f);
  ticker->Subscribe(&owner, "none", nullptr, 1.0f);
  EXPECT_EQ(ticker->SubscriptionCount(), 0u);

  int thrown = 0, after = 0;
  ticker->Subscribe(&owner, "bad", [&] { ++thrown; throw std::runtime_error("boom"); }, 0.1f);
  ticker->Subscribe(&owner, "good", [&] { ++after; }, 0.1f);
  for (int i = 0; i < 10; ++i) rt().Tick(0.1);
  // The bound is loose because the interval equals the frame step, and rounding can push a due
  // time into the next frame.
  EXPECT_GE(thrown, 4);
  // Equal counts show that the exception neither ends the pass for the callback after it nor
  // removes the one that threw.
  EXPECT_EQ(after, thrown);
}

TEST_F(UITickerTest, RunsWhileGameTimeIsPaused) {
  Time::setTimeScale(0);
  int calls = 0;
  // No owner is accepted too, and the key alone then tells the subscription apart.
  UITicker::Instance()->Subscribe(nullptr, "paused", [&] { ++calls; }, 0.2f);
  for (int i = 0; i < 60; ++i) rt().Tick(1.0 / 60.0);
  // One second holds five intervals of 0.2 s, but each call may come up to a frame late and shift
  // the next, so four are enough.
  EXPECT_GE(calls, 4);
}

TEST_F(UITickerTest, CallbacksMayChangeTheListDuringThePass) {
  UITicker* ticker = UITicker::Instance();
  int owner = 0;
  int selfRemoving = 0, added = 0;
  ticker->Subscribe(&owner, "once", [&] {
    ++selfRemoving;
    // Removes the running entry and adds another while the ticker is still going through its list.
    // The new one is due at 0.2, so it waits for the second tick.
    ticker->Unsubscribe(&owner, "once");
    ticker->Subscribe(&owner, "added", [&] { ++added; }, 0.1f);
  }, 0.1f);
  rt().Tick(0.1);
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(added, 0);  // not due before its first interval
  rt().Tick(0.1);
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(added, 1);
}

TEST_F(UITickerTest, PersistsAndCreatesNothingWhileQuitting) {
  UITicker* ticker = UITicker::Instance();
  EXPECT_TRUE(ticker->gameObject()->persistent());
  EXPECT_EQ(ticker->gameObject()->name(), "UITicker");
  EXPECT_EQ(UITicker::Instance(), ticker);
  rt().Quit();
  EXPECT_FALSE(UITicker::HasInstance());
  // Counted after quitting, so an equal number later proves that Instance returned null without
  // creating an object.
  size_t objects = rt().objectCount();
  EXPECT_EQ(UITicker::Instance(), nullptr);
  EXPECT_EQ(rt().objectCount(), objects);
}

TEST_F(UITickerTest, DestroyedTickerIsReplacedByAFreshOne) {
  UITicker* ticker = UITicker::Instance();
  ticker->Subscribe(nullptr, "x", [] {}, 1.0f);
  Destroy(ticker->gameObject());
  Frames(1);
  EXPECT_FALSE(UITicker::HasInstance());
  UITicker* fresh = UITicker::Instance();
  ASSERT_NE(fresh, nullptr);
  // Subscriptions belong to the ticker object and go with it, so owners have to subscribe again to
  // the new one.
  EXPECT_EQ(fresh->SubscriptionCount(), 0u);
}

}  // namespace
