/*
 * Returns the system time until a time is pinned; a pinned time stands still until Advance moves
 * it, SetFixed replaces it or UseSystem drops it.
 */
#include "engine/storage/Clock.h"

#include <optional>

namespace engine {

namespace {
std::optional<Clock::TimePoint>& fixed() {
  static std::optional<Clock::TimePoint> f;
  return f;
}
}  // namespace

Clock::TimePoint Clock::UtcNow() { return fixed() ? *fixed() : std::chrono::system_clock::now(); }
void Clock::SetFixed(TimePoint t) { fixed() = t; }
void Clock::Advance(std::chrono::system_clock::duration d) {
  // A running clock is first pinned at the present moment, so it stops after the step.
  if (!fixed()) fixed() = std::chrono::system_clock::now();
  *fixed() += d;
}
void Clock::UseSystem() { fixed().reset(); }

}  // namespace engine
