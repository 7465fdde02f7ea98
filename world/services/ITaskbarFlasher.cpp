#include "world/services/ITaskbarFlasher.h"

#include "engine/core/Runtime.h"

namespace Dunmarrow::Services {

ITaskbarFlasher* ITaskbarFlasher::FindInScene() {
  return engine::Runtime::Current().FindObjectOfType<ITaskbarFlasher>();
}

}  // namespace Dunmarrow::Services
