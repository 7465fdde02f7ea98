#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RaycastResult.h"

namespace engine::ui {

// Finds the graphics under a screen point across every active root canvas, top-most first:
// canvases by sorting order (highest first), then inside a canvas by drawing order (later
// siblings and children are on top). Only raycast targets count; a canvas group that does not
// block raycasts lets its sub-tree through, and a RectMask2D hides what lies outside it.
class GraphicRaycaster {
 public:
  static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  // The top-most object hit, or nullptr.
  static GameObject* RaycastTop(Vec2 screenPoint);
};

}  // namespace engine::ui
