#pragma once
#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class VirtualCamera;

// Sits beside the Camera and drives it from the virtual cameras: after every frame's updates
// it takes the enabled virtual camera with the highest priority, blends to it when that
// changes (or cuts, with a cut blend) and moves the camera and its orthographic size.
class CameraBrain : public Component {
 public:
  CameraBlend defaultBlend;
  // Blend and damp in real time instead of game time.
  bool ignoreTimeScale = false;

  // After the ordinary late updates, so targets have moved.
  int ExecutionOrder() const override { return 1000; }
  void LateUpdate() override;
  // One update with an explicit step (tests, or a loop that drives the camera itself).
  void ManualUpdate(float deltaTime);

  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
  bool IsBlending() const { return blending_; }
  // The state given to the camera by the last update.
  const CameraState& CurrentState() const { return output_; }
  // The virtual camera that became live and the one it replaced (either may be null).
  Event<VirtualCamera*, VirtualCamera*> cameraActivated;

  // The enabled virtual camera that should be live now, or nullptr.
  static VirtualCamera* HighestPriority();

 private:
  Ref<VirtualCamera> active_;
  bool hasOutput_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0;
  CameraBlend blend_;
  CameraState from_;
  CameraState output_;
};

}  // namespace engine
