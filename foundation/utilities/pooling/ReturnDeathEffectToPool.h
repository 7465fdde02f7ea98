#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "foundation/utilities/pooling/ObjectPool.h"

namespace Harrowick::Utilities::Pooling {

// An effect that goes back into a given pool `duration` seconds of game time after
// ReturnToPool. The timer stops when the object is deactivated, so it never outlives a use.
class ReturnDeathEffectToPool : public engine::Component {
 public:
  float duration = 1.0f;
  std::weak_ptr<ObjectPool> pool;

  void ReturnToPool(std::shared_ptr<ObjectPool> poolToReturnTo);

 private:
  engine::Routine ReturnRoutine();
  engine::RoutineHandle timer_;
};

}  // namespace Harrowick::Utilities::Pooling
