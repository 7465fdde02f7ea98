/*
 * Advances a real clock and a capped, scaled game clock together.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  unscaledDelta_ = static_cast<float>(realSeconds);
  unscaledTime_ += realSeconds;
  // Capped before scaling: with cap 0.25 and scale 2, a 1 s frame adds 0.5.
  double scaled = std::min<double>(realSeconds, maxDelta_) * timeScale_;
  delta_ = static_cast<float>(scaled);
  time_ += scaled;
  ++frame_;
}

void Time::Reset() {
  delta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  time_ = unscaledTime_ = 0;
  frame_ = 0;
}

}  // namespace engine
