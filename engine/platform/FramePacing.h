#pragma once
#include <chrono>
#include <optional>

namespace engine {

// How fast the window loop runs: a frame-rate target the game may change while running, and the
// display's vertical sync. The headless loop runs at its fixed step and ignores both.
class FramePacing {
 public:
  using Clock = std::chrono::steady_clock;
  // The target that leaves the pace to the display: vsync when it is on, else as fast as the
  // machine allows.
  static constexpr int FollowVSync = -1;

  // Frames per second the window loop aims at, or -1.
  static int targetFrameRate();
  // 0 or less means -1.
  static void SetTargetFrameRate(int fps);
  // 0: off; 1 or more: wait for the display's refresh before each new frame.
  static int vSyncCount();
  // Takes effect at once on an open window.
  static void SetVSyncCount(int count);

  // The rate the loop paces itself to: `overrideFps` when positive (a command-line choice),
  // nothing while vsync is on (the display paces), else the target. Empty: no waiting.
  static std::optional<int> PacedRate(int overrideFps = 0);
  // When the next frame may start, for a frame that started at `frameStart`.
  static std::optional<Clock::time_point> NextFrameAt(Clock::time_point frameStart, int overrideFps = 0);

  // Back to the start-up state (-1, vsync off).
  static void Reset();

 private:
  inline static int target_ = FollowVSync;
  inline static int vSyncCount_ = 0;
};

}  // namespace engine
