/*
 * Runs coroutines on a host component and steps the world frame by frame, checking after each step
 * how far they have come. The small routines at the top write numbers to a log or set a flag, so
 * the order of the entries shows which segment ran when. The tests cover waiting, nesting and the
 * ways a routine is stopped.
 */
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
struct Host : Component {};

class Routines : public testing_support::TestWorld {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    TestWorld::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
};

// Leaves 1, 2 and 3 in the log, one number per segment, so the last entry tells where the routine
// stands. The log is held by reference and must outlive the routine.
Routine Steps(std::vector<int>& log) {
  log.push_back(1);
  co_await WaitForNextFrame{};
  log.push_back(2);
  co_await WaitForNextFrame{};
  log.push_back(3);
}

Routine ScaledWait(float s, bool& done) {
  co_await WaitForSeconds{s};
  done = true;
}

Routine RealWait(float s, bool& done) {
  co_await WaitForSecondsRealtime{s};
  done = true;
}

Routine Inner(std::vector<int>& log) {
  log.push_back(10);
  co_await WaitForNextFrame{};
  log.push_back(11);
}

Routine Outer(std::vector<int>& log) {
  log.push_back(1);
  co_await Inner(log);
  log.push_back(2);
}
}  // namespace

TEST_F(Routines, FirstSegmentRunsSynchronouslyThenOncePerFrame) {
  std::vector<int> log;
  auto h = host->StartRoutine(Steps(log));
  EXPECT_EQ(log, std::vector<int>{1});
  EXPECT_TRUE(h.Running());
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(h.Running());
}

TEST_F(Routines, ScaledWaitsStopUnderTimeScaleZeroRealWaitsDoNot) {
  bool scaled = false, real = false;
  host->StartRoutine(ScaledWait(0.5f, scaled));
  host->StartRoutine(RealWait(0.5f, real));
  // Both waits have already begun, so the scale has to act on a wait under way and not just on its
  // start.
  Time::setTimeScale(0);
  Frames(60);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::setTimeScale(1);
  // Nothing counted for the scaled wait while the scale was zero, so these frames alone have to
  // make up the whole half second.
  Frames(31);
  EXPECT_TRUE(scaled);
}

TEST_F(Routines, StoppedByHandleDeactivationAndDestroy) {
  std::vector<int> a, b, c;
  auto ha = host->StartRoutine(Steps(a));
  host->StopRoutine(ha);
  Frames(3);
  EXPECT_EQ(a, std::vector<int>{1});

  host->StartRoutine(Steps(b));
  // Off and on again without a frame between: the routine has to end at the deactivation itself,
  // and activation must not bring it back.
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(b, std::vector<int>{1});

  auto* other = GameObject::Create("other")->AddComponent<Host>();
  auto hc = other->StartRoutine(Steps(c));
  Destroy(other->gameObject());
  Frames(3);
  EXPECT_EQ(c, std::vector<int>{1});
  // The handle is asked after its component was destroyed, so it must stay usable longer than the
  // host.
  EXPECT_FALSE(hc.Running());
}

TEST_F(Routines, ComponentDisableDoesNotStopRoutines) {
  std::vector<int> log;
  host->StartRoutine(Steps(log));
  host->setEnabled(false);
  Frames(2);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(Routines, NestedRoutineIsAwaited) {
  std::vector<int> log;
  host->StartRoutine(Outer(log));
  EXPECT_EQ(log, (std::vector<int>{1, 10}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 10, 11}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 10, 11, 2}));
}

TEST_F(Routines, WaitsForAnotherRoutineAndConditions) {
  std::vector<int> log;
  bool flag = false;
  auto inner = host->StartRoutine(Steps(log));
  // The lambdas capture nothing and take their state as parameters, because a coroutine keeps its
  // parameters in its frame while captures stay in the lambda object.
  auto waiter = [](RoutineHandle h, std::vector<int>& l) -> Routine {
    co_await h;
    l.push_back(99);
  };
  auto until = [](bool& f, std::vector<int>& l) -> Routine {
    co_await WaitUntil{[&f] { return f; }};
    l.push_back(50);
  };
  host->StartRoutine(waiter(inner, log));
  host->StartRoutine(until(flag, log));
  // The inner routine needs two of the four frames, and 99 may come only after its 3. The other
  // waiter goes on testing the flag and logs nothing.
  Frames(4);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 99}));
  flag = true;
  Frames(1);
  EXPECT_EQ(log.back(), 50);
}

TEST_F(Routines, StopAllFromInsideARoutineIsSafe) {
  std::vector<int> log;
  auto selfStop = [](Host* h, std::vector<int>& l) -> Routine {
    co_await WaitForNextFrame{};
    l.push_back(1);
    h->StopAllRoutines();
    co_await WaitForNextFrame{};
    l.push_back(2);
  };
  // Starting logs nothing here, while Steps logs its 1 at once. In the next frame selfStop runs
  // first, logs the second 1 and stops both, so neither 2 is reached.
  host->StartRoutine(selfStop(host, log));
  host->StartRoutine(Steps(log));
  Frames(3);
  EXPECT_EQ(log, (std::vector<int>{1, 1}));
  EXPECT_EQ(rt().routineCount(), 0u);
}

TEST_F(Routines, EndOfFrameRunsAfterLateUpdate) {
  struct Late : Component {
    std::vector<std::string>* log;
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  auto* l = host->gameObject()->AddComponent<Late>();
  // The pointer has to be set before the first frame, as LateUpdate uses it unchecked.
  l->log = &log;
  auto eof = [](std::vector<std::string>& lg) -> Routine {
    co_await WaitForEndOfFrame{};
    lg.push_back("eof");
  };
  host->StartRoutine(eof(log));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "eof"}));
}
