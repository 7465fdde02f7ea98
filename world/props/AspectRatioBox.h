#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace Dunmarrow {

// Letterboxes screens narrower than 16:9 and pillarboxes those wider than 32:9; in between the
// camera uses the whole screen.
class AspectRatioBox : public engine::Component {
 public:
  static constexpr float minAspect = 16.0f / 9.0f;
  static constexpr float maxAspect = 32.0f / 9.0f;

  engine::Ref<engine::Camera> targetCamera;  // the main camera when not set
  engine::Rect originalRect{0, 0, 1, 1};

  int ExecutionOrder() const override { return 1005; }
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void UpdateViewport();

  // The viewport for a screen of w x h pixels. A screen without area (a minimised window)
  // keeps `current`, so the camera never gets a NaN rectangle.
  static engine::Rect ViewportFor(float screenWidth, float screenHeight, engine::Rect current);

 private:
  bool applied_ = false;
};

}  // namespace Dunmarrow
