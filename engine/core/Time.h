#pragma once
#include <cstdint>

namespace engine {

// Frame clock. The loop feeds it the real duration of each frame (the window loop
// measures it, the headless loop and tests pass a fixed step), so time is injectable.
class Time {
 public:
  static float deltaTime() { return delta_; }
  static float unscaledDeltaTime() { return unscaledDelta_; }
  // Seconds of game time since start (scaled, paused by timeScale 0).
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  // Seconds of real time since start.
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
  static float timeScale() { return timeScale_; }
  static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static int64_t frameCount() { return frame_; }
  // Largest scaled delta of one frame, so a long stall does not teleport the game.
  static float maximumDeltaTime() { return maxDelta_; }
  static void setMaximumDeltaTime(float v) { maxDelta_ = v; }

  // Loop interface.
  static void BeginFrame(double realSeconds);
  static void Reset();

 private:
  inline static float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1, maxDelta_ = 1.0f / 3.0f;
  inline static double time_ = 0, unscaledTime_ = 0;
  inline static int64_t frame_ = 0;
};

}  // namespace engine
