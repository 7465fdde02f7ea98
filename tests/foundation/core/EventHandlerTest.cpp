/*
 * Checks how the game-wide events are raised: a save goes out at most once per frame, while load,
 * quest hand-in and run-ended raises reach their subscribers on every call. Handlers capture
 * locals of the test by reference, so they have to be unsubscribed once the test body is over.
 * Tests either push their tokens into the fixture's two lists, which TearDown empties out of the
 * events, or unsubscribe by hand at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/EventHandler.h"
#include "support/TestWorld.h"

namespace {

using Harrowick::EventHandler;

class EventHandlerTest : public testing_support::TestWorld {
 protected:
  // The handlers go before the world does, so nothing raised during the base TearDown can call
  // into locals that ended with the test body.
  void TearDown() override {
    for (auto t : saveTokens) EventHandler::OnSaveData.Unsubscribe(t);
    for (auto t : loadTokens) EventHandler::OnLoadData.Unsubscribe(t);
    TestWorld::TearDown();
  }
  std::vector<engine::EventToken> saveTokens, loadTokens;
};

TEST_F(EventHandlerTest, SaveDataRunsOncePerFrameStartingOnFrameZero) {
  int runs = 0;
  saveTokens.push_back(EventHandler::OnSaveData.Subscribe([&] { ++runs; }));
  // Frame zero is the edge case: a guard that remembered "last saved in frame 0" from the start
  // would swallow the very first save.
  ASSERT_EQ(engine::Time::frameCount(), 0);
  EventHandler::SaveData();
  EventHandler::SaveData();
  EXPECT_EQ(runs, 1);
  Frames(1);
  EventHandler::SaveData();
  EXPECT_EQ(runs, 2);
}

// The guard is spent by the call itself, not by a handler having run, so a subscriber that joins
// later in frame 3 has to wait for frame 4.
TEST_F(EventHandlerTest, ASaveWithoutSubscribersStillUsesUpTheFrame) {
  Frames(3);
  EventHandler::SaveData();
  int runs = 0;
  saveTokens.push_back(EventHandler::OnSaveData.Subscribe([&] { ++runs; }));
  EventHandler::SaveData();
  EXPECT_EQ(runs, 0);
  Frames(1);
  EventHandler::SaveData();
  EXPECT_EQ(runs, 1);
}

TEST_F(EventHandlerTest, AFreshWorldStartsTheFrameGuardAgain) {
  EventHandler::SaveData();  // frame 0 of this world
  // The frame number is 0 before and after the reset, so comparing numbers alone would take the
  // next save for a repeat.
  engine::Runtime::Reset();  // frame 0 again, in a new world
  int runs = 0;
  saveTokens.push_back(EventHandler::OnSaveData.Subscribe([&] { ++runs; }));
  EventHandler::SaveData();
  EXPECT_EQ(runs, 1);
}

TEST_F(EventHandlerTest, AThrowingHandlerStopsTheRestAndReachesTheRaiser) {
  std::vector<int> order;
  loadTokens.push_back(EventHandler::OnLoadData.Subscribe([&] { order.push_back(1); }));
  loadTokens.push_back(EventHandler::OnLoadData.Subscribe([&] {
    order.push_back(2);
    throw std::runtime_error("broken owner");
  }));
  loadTokens.push_back(EventHandler::OnLoadData.Subscribe([&] { order.push_back(3); }));
  // Handlers run in the order they subscribed, and the exception leaves LoadData itself, so the
  // third one is not reached.
  EXPECT_THROW(EventHandler::LoadData(), std::runtime_error);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(EventHandlerTest, QuestHandinPassesTheIdUnchanged) {
  std::vector<std::optional<std::string>> seen;
  auto t = EventHandler::OnQuestHandin.Subscribe([&](const std::optional<std::string>& id) { seen.push_back(id); });
  // An empty id and an absent one are different values and must arrive as such.
  for (const auto& id : {std::optional<std::string>("Mildred"), std::optional<std::string>(""),
                         std::optional<std::string>()})
    EventHandler::QuestHandin(id);
  EventHandler::OnQuestHandin.Unsubscribe(t);
  EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"Mildred", "", std::nullopt}));
}

TEST_F(EventHandlerTest, ATwiceSubscribedHandlerRunsTwiceUntilOneIsRemoved) {
  int runs = 0;
  auto handler = [&] { ++runs; };
  auto a = EventHandler::OnRunEnded.Subscribe(handler);
  auto b = EventHandler::OnRunEnded.Subscribe(handler);
  EventHandler::RunEnded();
  EXPECT_EQ(runs, 2);
  EventHandler::OnRunEnded.Unsubscribe(b);
  // Removing the same token again must do nothing. If it took out the equal handler behind token
  // a, runs would stay at 2 instead of reaching 3.
  EventHandler::OnRunEnded.Unsubscribe(b);
  EventHandler::RunEnded();
  EXPECT_EQ(runs, 3);
  EventHandler::OnRunEnded.Unsubscribe(a);
}

TEST_F(EventHandlerTest, AHandlerUnsubscribedDuringARaiseStillRunsInThatRaise) {
  std::vector<std::string> ran;
  // The first handler captures these by reference, because second gets its token only after that
  // handler has been subscribed.
  engine::EventToken second = 0, late = 0;
  const auto first = EventHandler::OnLoadData.Subscribe([&] {
    ran.push_back("first");
    EventHandler::OnLoadData.Unsubscribe(second);
    // Joins from the next raise on.
    if (!late) late = EventHandler::OnLoadData.Subscribe([&] { ran.push_back("late"); });
  });
  second = EventHandler::OnLoadData.Subscribe([&] { ran.push_back("second"); });
  EventHandler::LoadData();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  ran.clear();
  // By now second is gone and late has joined. The first handler unsubscribes second once more,
  // which has no effect, and the check on late keeps it from subscribing twice.
  EventHandler::LoadData();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "late"}));
  EventHandler::OnLoadData.Unsubscribe(first);
  EventHandler::OnLoadData.Unsubscribe(late);
}

}  // namespace
