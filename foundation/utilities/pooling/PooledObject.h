#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "foundation/utilities/pooling/ObjectPool.h"

namespace Harrowick::Utilities::Pooling {

// Marks a pooled instance: its pool and whether it waits inside it.
class PooledObject : public engine::Component {
 public:
  std::weak_ptr<ObjectPool> pool;
  bool inPool = false;
  // Grows each time the pools hand the instance out, so delayed work started during one use
  // can tell that the object has since been released and handed out again.
  uint64_t serial = 0;
};

}  // namespace Harrowick::Utilities::Pooling
