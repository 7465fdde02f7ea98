#pragma once
#include <cstddef>
#include <functional>

namespace engine {

// Work handed back to the main thread: workers post closures here, and the runtime drains the
// queue once a frame, before the updates. A closure that throws is logged and the rest still run.
class MainThreadQueue {
 public:
  // Any thread.
  static void Post(std::function<void()> fn);
  // Main thread: runs what was posted before the call, in posting order. Closures posted while
  // draining wait for the next drain, so a chain of answers cannot stall a frame.
  static size_t Drain();
  static size_t Pending();
  // Whether the caller runs on the main thread (the one that started the program).
  static bool OnMainThread();
  // Tests: forget everything still queued.
  static void Clear();
};

}  // namespace engine
