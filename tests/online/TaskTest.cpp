/*
 * Exercises Task, which carries one answer or error from any thread to continuations on the main
 * thread. Continuations are queued and run when the main-thread queue is drained, provided their
 * receiver still exists. A coroutine can also wait on a task and resume with the finished result.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerThread.h"
#include "online/backend/Task.h"
#include "support/TestWorld.h"

using namespace Dunmarrow::Online;

namespace {

class TaskTest : public testing_support::TestWorld {};

struct Listener : engine::Component {
  int answers = 0;
};

TEST_F(TaskTest, AnswersReachLiveReceiversOnTheMainThreadAndSkipDestroyedOnes) {
  auto* kept = rt().CreateObject("Kept")->AddComponent<Listener>();
  auto* gone = rt().CreateObject("Gone")->AddComponent<Listener>();
  Task<int> task;
  task.Then(kept, [kept](const Task<int>& t) { kept->answers += t.Value(); });
  task.Then(gone, [gone](const Task<int>&) { gone->answers++; });  // would touch freed memory if run
  engine::WorkerThread worker;
  const auto mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  Task<int> fromWorker = RunOnWorker<int>(worker, [] { return std::variant<int, BackendError>(5); });
  // An empty receiver ties the continuation to no component, so it runs regardless. Its references
  // to locals hold because the test waits for it before returning.
  fromWorker.Then({}, [&](const Task<int>& t) {
    ranOn = std::this_thread::get_id();
    task.Complete(t.Value());
  });
  rt().DestroyImmediate(gone->gameObject());
  // The frame limit turns a lost answer into a failed assertion rather than an endless loop.
  for (int i = 0; i < 2000 && !task.Done(); ++i) {
    Frames(1);  // the runtime drains the queue at the start of each frame
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(task.Done());
  EXPECT_EQ(ranOn, mainThread);
  EXPECT_EQ(kept->answers, 5);

  // A continuation added after completion runs at the next drain, not inside Then.
  int late = 0;
  task.Then({}, [&](const Task<int>& t) { late = t.Value(); });
  EXPECT_EQ(late, 0);
  engine::MainThreadQueue::Drain();
  EXPECT_EQ(late, 5);
  // A second completion changes nothing.
  task.Fail(BackendError{BackendErrorCode::Offline, "x"});
  // The first result stays, so a late failure can't overwrite a delivered answer.
  EXPECT_TRUE(task.Succeeded());
}

TEST_F(TaskTest, ARoutineAwaitsTheAnswer) {
  auto* host = rt().CreateObject("Host")->AddComponent<Listener>();
  Task<int> task;
  bool failedSeen = false;
  // The task and flag are passed as parameters because a coroutine keeps copies of those. Captures
  // would live in the temporary lambda, which is gone once the routine is suspended.
  host->StartRoutine([](Task<int> t, bool* seen) -> engine::Routine {
    auto done = co_await t;
    *seen = done.Faulted() && done.Error().code == BackendErrorCode::Timeout;
  }(task, &failedSeen));
  // Nothing has been posted yet, so after three frames the routine must still be waiting.
  Frames(3);
  EXPECT_FALSE(failedSeen);
  task.Post(BackendError{BackendErrorCode::Timeout, "slow"});
  Frames(2);
  EXPECT_TRUE(failedSeen);
}

}  // namespace
