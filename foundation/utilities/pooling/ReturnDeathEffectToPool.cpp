#include "foundation/utilities/pooling/ReturnDeathEffectToPool.h"

#include "engine/core/Runtime.h"

namespace Harrowick::Utilities::Pooling {

void ReturnDeathEffectToPool::ReturnToPool(std::shared_ptr<ObjectPool> poolToReturnTo) {
  pool = poolToReturnTo;
  StopRoutine(timer_);  // a second call restarts the wait instead of releasing twice
  timer_ = StartRoutine(ReturnRoutine());
}

engine::Routine ReturnDeathEffectToPool::ReturnRoutine() {
  co_await engine::WaitForSeconds{duration};
  if (auto p = pool.lock()) {
    p->Release(gameObject());
  } else {
    engine::Destroy(gameObject());
  }
}

}  // namespace Harrowick::Utilities::Pooling
