#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Clips drawing and pointer hits of its object and everything below it to its rectangle
// (a scroll view's viewport).
class RectMask2D : public Component {
 public:
  // The clip rectangle in screen pixels.
  Rect ClipRect() const;
};

}  // namespace engine::ui
