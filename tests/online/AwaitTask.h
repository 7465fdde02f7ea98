#pragma once
#include <chrono>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "online/backend/Task.h"

namespace online_test {

// Drains the main-thread queue until `task` is done or `seconds` of wall time pass.
template <typename T>
bool Await(const Dunmarrow::Online::Task<T>& task, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!task.Done() && std::chrono::steady_clock::now() < end) {
    engine::MainThreadQueue::Drain();
    if (!task.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return task.Done();
}

// The value of a task that must succeed; a failure stops the test with its message.
template <typename T>
T Get(const Dunmarrow::Online::Task<T>& task, double seconds = 10) {
  if (!Await(task, seconds)) throw std::runtime_error("the backend call did not finish in time");
  if (task.Faulted()) throw std::runtime_error("the backend call failed: " + task.Error().ToString());
  return task.Value();
}

}  // namespace online_test
