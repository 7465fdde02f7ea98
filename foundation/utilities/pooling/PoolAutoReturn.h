#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Harrowick::Utilities::Pooling {

// Gives its object back to the pools after a delay of game time.
class PoolAutoReturn : public engine::Component {
 public:
  // After `delay` scaled seconds, PoolManager::Release of this object. The timer belongs to
  // the current use: once the object was released and handed out again it does nothing.
  void ReturnAfter(float delay);

 private:
  engine::Routine ReturnRoutine(float delay, uint64_t serial);
  uint64_t CurrentSerial() const;
};

}  // namespace Harrowick::Utilities::Pooling
