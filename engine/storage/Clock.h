#pragma once
#include <chrono>
#include <functional>

namespace engine {

// The UTC wall clock; tests may pin it.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint UtcNow();
  static void SetFixed(TimePoint t);  // pins the clock
  static void Advance(std::chrono::system_clock::duration d);
  static void UseSystem();
};

}  // namespace engine
