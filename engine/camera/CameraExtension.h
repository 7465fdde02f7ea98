#pragma once
#include "engine/camera/CameraStage.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"

namespace engine {

class VirtualCamera;

// A component beside a VirtualCamera that adjusts its state after each stage of the
// camera's update (a clamp that keeps the view inside limits, a shake, ...).
class CameraExtension : public Component {
 public:
  virtual void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state, float deltaTime) = 0;
};

}  // namespace engine
