/*
 * Keeps the frame-rate target and vsync count in static state, and turns them into an optional
 * rate and next start time for the loop.
 */
#include "engine/platform/FramePacing.h"

#include "engine/platform/Window.h"

namespace engine {

int FramePacing::targetFrameRate() { return target_; }

void FramePacing::SetTargetFrameRate(int fps) { target_ = fps > 0 ? fps : FollowVSync; }

int FramePacing::vSyncCount() { return vSyncCount_; }

void FramePacing::SetVSyncCount(int count) {
  vSyncCount_ = count > 0 ? count : 0;
  Window::SetVSync(vSyncCount_ > 0);
}

std::optional<int> FramePacing::PacedRate(int overrideFps) {
  if (overrideFps > 0) return overrideFps;
  if (vSyncCount_ > 0 || target_ <= 0) return std::nullopt;
  return target_;
}

std::optional<FramePacing::Clock::time_point> FramePacing::NextFrameAt(Clock::time_point frameStart, int overrideFps) {
  auto rate = PacedRate(overrideFps);
  if (!rate) return std::nullopt;
  // At 60 frames per second this adds 1/60 s, about 16.67 ms; dividing in double keeps the
  // fraction until the cast to clock ticks.
  return frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / *rate));
}

void FramePacing::Reset() {
  target_ = FollowVSync;
  vSyncCount_ = 0;
}

}  // namespace engine
