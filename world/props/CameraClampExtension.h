#pragma once
#include "engine/camera/CameraExtension.h"

namespace Dunmarrow {

// Keeps a virtual camera from showing anything left of `minX` and holds it at `yLevel`.
class CameraClampExtension : public engine::CameraExtension {
 public:
  float yLevel = 0;
  float minX = 0;

  void PostPipelineStage(engine::VirtualCamera& vcam, engine::CameraStage stage, engine::CameraState& state,
                         float deltaTime) override;
};

}  // namespace Dunmarrow
