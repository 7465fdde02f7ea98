/*
 * Deactivates the owning object on waking if the screen reports a mobile device.
 */
#include "foundation/ui/HideOnMobile.h"

#include "engine/ui/Screen.h"

namespace Dunmarrow::Utilities {

void HideOnMobile::Awake() {
  if (engine::ui::Screen::isMobile()) gameObject()->SetActive(false);
}

}  // namespace Dunmarrow::Utilities
