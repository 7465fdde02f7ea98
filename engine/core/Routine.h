#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until, Other };

// A routine: a C++20 coroutine run by the engine on a host component.
// Started with Component::StartRoutine it runs synchronously up to its first wait,
// then resumes once per frame after the updates (end-of-frame waits after drawing).
class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t issuedFrame = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> waitingOn;  // a routine this one waits for
    std::shared_ptr<RoutineState> child;      // a nested routine it owns (stopped with it)
    Component* host = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_{};
};

// `co_await SomeRoutine()` runs the nested routine on the same host and waits for it.
struct NestedRoutineAwaiter {
  Routine inner;
  bool await_ready() const noexcept { return !inner; }
  bool await_suspend(Routine::Handle parent);
  void await_resume() const noexcept {}
};
inline NestedRoutineAwaiter operator co_await(Routine&& r) { return NestedRoutineAwaiter{std::move(r)}; }

// The engine's record of a started routine.
struct RoutineState {
  Routine::Handle handle{};
  Component* host = nullptr;
  bool done = false;
  bool stopped = false;
  bool running = false;
  uint64_t id = 0;
  ~RoutineState();
  void Stop();
};

// Weak reference to a started routine; reads as finished once it ends or is stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool Running() const {
    auto s = s_.lock();
    return s && !s->done && !s->stopped;
  }
  explicit operator bool() const { return Running(); }
  std::shared_ptr<RoutineState> Lock() const { return s_.lock(); }
  void Reset() { s_.reset(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

// Waits. Each resumes in a later phase than the one it was issued in.
struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Game time (scaled; stops while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Real time (unscaled).
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const { return !condition || !condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
// Waits for a routine started elsewhere.
struct WaitForRoutine {
  RoutineHandle routine;
  bool await_ready() const { return !routine.Running(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline WaitForRoutine operator co_await(RoutineHandle h) { return WaitForRoutine{std::move(h)}; }

}  // namespace engine
