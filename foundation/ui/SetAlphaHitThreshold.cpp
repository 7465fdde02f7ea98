/*
 * Sets the image's alpha hit threshold once at start; without an image nothing happens.
 */
#include "foundation/ui/SetAlphaHitThreshold.h"

#include "engine/ui/Image.h"

namespace Harrowick::Utilities {

void SetAlphaHitThreshold::Start() {
  if (auto* img = GetComponent<engine::ui::Image>()) img->alphaHitTestMinimumThreshold = Threshold;
}

}  // namespace Harrowick::Utilities
