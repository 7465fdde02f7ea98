/*
 * Searches the scene on every call, so a caller gets whichever flasher exists at that moment.
 */
#include "world/services/ITaskbarFlasher.h"

#include "engine/core/Runtime.h"

namespace Dunmarrow::Services {

ITaskbarFlasher& ITaskbarFlasher::Get() {
  static ITaskbarFlasher neutral;
  if (auto* f = engine::Runtime::Current().FindObjectOfType<ITaskbarFlasher>()) return *f;
  return neutral;
}

}  // namespace Dunmarrow::Services
