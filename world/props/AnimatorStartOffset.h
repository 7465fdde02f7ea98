#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
}

namespace Dunmarrow {

// Restarts the current animation at a random point of its cycle whenever the object is
// enabled, so a row of identical props does not move in lockstep.
class AnimatorStartOffset : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;  // the one on this object when not set
  engine::Vec2 normalizedTimeRange{0, 1};

  // After the animator has set itself up on enabling.
  int ExecutionOrder() const override { return 10; }
  void OnEnable() override;
};

}  // namespace Dunmarrow
