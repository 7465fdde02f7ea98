/*
 * Deactivates the owning object on waking unless the screen reports a mobile device.
 */
#include "foundation/ui/ShowOnMobile.h"

#include "engine/ui/Screen.h"

namespace Dunmarrow::Utilities {

void ShowOnMobile::Awake() {
  if (!engine::ui::Screen::isMobile()) gameObject()->SetActive(false);
}

}  // namespace Dunmarrow::Utilities
