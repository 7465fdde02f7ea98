#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

// Keeps a camera on the pixel grid of the low-resolution picture, so the art never shimmers.
class PixelGridSnap : public engine::Component {
 public:
  int internalHeightPx = 576;  // height of the internal picture in pixels; 0: the art's own pixels
  float artPixelsPerUnit = 16;  // with internalHeightPx 0: the grid is 1 / this world units
  engine::Ref<engine::Camera> cam;

  // After the camera brain has placed the camera this frame.
  int ExecutionOrder() const override { return 1010; }
  void Awake() override;
  void LateUpdate() override;

  // World units per internal pixel; 0 when the size or the height gives no grid.
  static float Unit(float orthographicSize, int internalHeightPx);
  // The point on the grid of `unit`, halves to the even neighbour; unchanged for no grid.
  static engine::Vec2 Snap(engine::Vec2 p, float unit);
};
