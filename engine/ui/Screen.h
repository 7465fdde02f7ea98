#pragma once
#include "engine/core/Math.h"

namespace engine::ui {

// Screen size and safe area in pixels (origin bottom-left). Follows the drawing target
// unless a test or the platform layer sets them.
class Screen {
 public:
  static int width();
  static int height();
  static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
  // The part of the screen clear of notches and cut-outs; the whole screen by default.
  static Rect safeArea();
  // A phone or tablet (the platform name says so).
  static bool isMobile();

  static void SetSize(int w, int h);
  static void SetSafeArea(const Rect& area);
  static void SetMobileOverride(int mobile);  // -1 follows the platform, 0 desktop, 1 mobile
  // Drops every override.
  static void ClearOverrides();

 private:
  inline static int w_ = 0, h_ = 0;
  inline static bool hasSafe_ = false;
  inline static Rect safe_{};
  inline static int mobile_ = -1;
};

}  // namespace engine::ui
