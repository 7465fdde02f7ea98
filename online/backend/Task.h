#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"
#include "online/backend/BackendError.h"
#include "online/backend/Receiver.h"

namespace Dunmarrow::Online {

// The answer of one asynchronous backend call, shared by everyone who holds a copy.
// It is pending until the main thread completes it with a value or a failure; its state is
// read and changed on the main thread only. Continuations run on the main thread:
//   backend.GetScores("Distance_Reached", 50).Then(this, [](const Task<Wire::ScorePage>& t) {...});
// or, inside a routine:
//   auto t = co_await backend.GetScores("Distance_Reached", 50);
//   if (t.Succeeded()) ... t.Value() ...; else ... t.Error() ...
template <typename T>
class Task {
 public:
  using Continuation = std::function<void(const Task&)>;

  Task() : s_(std::make_shared<State>()) {}
  static Task FromValue(T v) {
    Task t;
    t.Complete(std::move(v));
    return t;
  }
  static Task FromError(BackendError e) {
    Task t;
    t.Fail(std::move(e));
    return t;
  }

  bool Done() const { return s_->status != Status::Pending; }
  bool Succeeded() const { return s_->status == Status::Succeeded; }
  bool Faulted() const { return s_->status == Status::Faulted; }
  const T& Value() const {
    if (!Succeeded()) throw std::logic_error("the backend call has no value");
    return *s_->value;
  }
  const BackendError& Error() const {
    if (!Faulted()) throw std::logic_error("the backend call did not fail");
    return s_->error;
  }

  // Runs `fn` on the main thread once the task is done (on the next drain of the main-thread
  // queue when it already is), unless `receiver` was destroyed by then.
  void Then(Receiver receiver, Continuation fn) const {
    if (!fn) return;
    if (Done()) {
      engine::MainThreadQueue::Post([t = *this, receiver, fn = std::move(fn)] {
        if (receiver.Alive()) fn(t);
      });
      return;
    }
    s_->continuations.emplace_back(std::move(receiver), std::move(fn));
  }

  // Main thread. A task completes once; later completions are ignored.
  void Complete(T v) const {
    if (Done()) return;
    s_->value.emplace(std::move(v));
    s_->status = Status::Succeeded;
    RunContinuations();
  }
  void Fail(BackendError e) const {
    if (Done()) return;
    s_->error = std::move(e);
    s_->status = Status::Faulted;
    RunContinuations();
  }
  // Any thread: completes on the main thread at its next drain.
  void Post(std::variant<T, BackendError> result) const {
    engine::MainThreadQueue::Post([t = *this, r = std::move(result)]() mutable {
      if (auto* v = std::get_if<T>(&r)) t.Complete(std::move(*v));
      else t.Fail(std::move(std::get<BackendError>(r)));
    });
  }

  // Completes `other` the same way once this one is done.
  template <typename U, typename F>
  Task<U> Map(F convert) const {
    Task<U> out;
    Then({}, [out, convert](const Task& t) {
      if (t.Faulted()) out.Fail(t.Error());
      else out.Complete(convert(t.Value()));
    });
    return out;
  }

  struct Awaiter {
    Task task;
    bool await_ready() const { return task.Done(); }
    void await_suspend(engine::Routine::Handle h) {
      engine::WaitUntil w{[t = task] { return t.Done(); }};
      w.await_suspend(h);
    }
    Task await_resume() const { return task; }
  };
  Awaiter operator co_await() const { return Awaiter{*this}; }

 private:
  enum class Status { Pending, Succeeded, Faulted };
  struct State {
    Status status = Status::Pending;
    std::optional<T> value;
    BackendError error;
    std::vector<std::pair<Receiver, Continuation>> continuations;
  };
  void RunContinuations() const {
    auto list = std::move(s_->continuations);
    s_->continuations.clear();
    for (auto& [receiver, fn] : list) {
      if (!receiver.Alive()) continue;
      try {
        fn(*this);
      } catch (const std::exception& e) {
        engine::Log::Error("A backend answer could not be handled: {}", e.what());
      }
    }
  }
  std::shared_ptr<State> s_;
};

// The value of calls that answer nothing but success.
using Nothing = std::monostate;

}  // namespace Dunmarrow::Online

#include "engine/core/WorkerThread.h"

namespace Dunmarrow::Online {

// Runs `work` (returning std::variant<T, BackendError>) on `worker` and completes the answer on
// the main thread. A backend being shut down answers Cancelled instead of running the work.
template <typename T, typename F>
Task<T> RunOnWorker(engine::WorkerThread& worker, F work) {
  Task<T> task;
  worker.Post([task, work = std::move(work), &worker]() mutable {
    if (worker.stopping()) {
      task.Post(BackendError{BackendErrorCode::Cancelled, "the online services were shut down"});
      return;
    }
    std::variant<T, BackendError> r = BackendError{BackendErrorCode::ServerError, "the call failed"};
    try {
      r = work();
    } catch (const std::exception& e) {
      r = BackendError{BackendErrorCode::ServerError, e.what()};
    }
    task.Post(std::move(r));
  });
  return task;
}

}  // namespace Dunmarrow::Online
