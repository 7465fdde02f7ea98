/*
 * Hands closures from any thread to the main thread through one mutex-guarded list. Post appends,
 * and Drain takes the whole list at once and runs it.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Queue {
  std::mutex mu;
  std::vector<std::function<void()>> items;
};

// Statics are initialised on the thread that starts the program.
const std::thread::id kMainThread = std::this_thread::get_id();

// Never destroyed: a worker may still post while statics go away at exit.
Queue& Q() {
  static Queue* q = new Queue();
  return *q;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
  // An empty function would throw when Drain called it.
  if (!fn) return;
  auto& q = Q();
  std::lock_guard l(q.mu);
  q.items.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    auto& q = Q();
    std::lock_guard l(q.mu);
    // Swapping keeps the lock short and lets closures call Post without deadlocking; what they
    // post lands in the emptied list.
    batch.swap(q.items);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("A background answer failed on the main thread: {}", e.what());
    } catch (...) {
      Log::Error("A background answer failed on the main thread.");
    }
  }
  // Closures that threw are counted too.
  return batch.size();
}

bool MainThreadQueue::OnMainThread() { return std::this_thread::get_id() == kMainThread; }

size_t MainThreadQueue::Pending() {
  auto& q = Q();
  std::lock_guard l(q.mu);
  return q.items.size();
}

void MainThreadQueue::Clear() {
  // Declared before the lock, so the closures are destroyed after it is released and their
  // destructors may use the queue.
  std::vector<std::function<void()>> dropped;
  auto& q = Q();
  std::lock_guard l(q.mu);
  dropped.swap(q.items);
}

}  // namespace engine
