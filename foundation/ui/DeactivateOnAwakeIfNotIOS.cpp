/*
 * Compares the platform name with "iOS" exactly; any other name deactivates the object.
 */
#include "foundation/ui/DeactivateOnAwakeIfNotIOS.h"

#include "engine/platform/Platform.h"

namespace Dunmarrow::Utilities {

void DeactivateOnAwakeIfNotIOS::Awake() {
  if (engine::Platform::Name() != "iOS") gameObject()->SetActive(false);
}

}  // namespace Dunmarrow::Utilities
