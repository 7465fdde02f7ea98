#pragma once
#include <algorithm>

namespace engine {

// How the brain moves from one virtual camera to the next.
struct CameraBlend {
  enum class Style { Cut, Linear, EaseInOut, EaseIn, EaseOut };
  Style style = Style::EaseInOut;
  float time = 1.0f;  // seconds; 0 or less cuts

  bool isCut() const { return style == Style::Cut || !(time > 0); }
  // Eased share of the way at t in 0..1.
  float Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
      case Style::Cut: return 1.0f;
      case Style::Linear: return t;
      case Style::EaseIn: return t * t;
      case Style::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
      case Style::EaseInOut: return t * t * (3.0f - 2.0f * t);
    }
    return t;
  }
};

}  // namespace engine
