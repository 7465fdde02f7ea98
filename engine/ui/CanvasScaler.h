#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a canvas with the screen: at the reference resolution one canvas unit is one pixel;
// `matchWidthOrHeight` blends (logarithmically) between following the width (0) and height (1).
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;
  // Scale in ConstantPixelSize mode.
  float constantScaleFactor = 1.0f;
  // Canvas units per sprite world unit (sprite pixels per unit / this = image pixels per unit).
  float referencePixelsPerUnit = 100.0f;

  // The scale for a screen of this size.
  float ScaleFor(Vec2 screen) const;
};

}  // namespace engine::ui
