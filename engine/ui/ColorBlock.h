#pragma once
#include "engine/core/Math.h"

namespace engine::ui {

// Tints of a control's target graphic per state (multiplied into its colour).
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color::FromRgba8(245, 245, 245);
  Color pressedColor = Color::FromRgba8(200, 200, 200);
  Color selectedColor = Color::FromRgba8(245, 245, 245);
  Color disabledColor = Color::FromRgba8(200, 200, 200, 128);
  float colorMultiplier = 1.0f;
  bool operator==(const ColorBlock&) const = default;
};

}  // namespace engine::ui
