/*
 * Finds a clip's frame by limiting the elapsed frame count before the integer cast, so that
 * negative, NaN and huge times stay in range.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

int AnimationClip::FrameAt(double seconds) const {
  if (frames.empty() || fps <= 0) return 0;
  const auto count = static_cast<long long>(frames.size());
  double f = std::floor(seconds * fps);
  if (!(f > 0)) return 0;  // also NaN
  if (f > 9.0e15) f = 9.0e15;
  auto index = static_cast<long long>(f);
  return static_cast<int>(loop ? index % count : (index < count ? index : count - 1));
}

}  // namespace engine
