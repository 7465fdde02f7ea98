/*
 * Passes a colour to one component on the same object, chosen by isSpriteRenderer; if that
 * component is absent, the call does nothing.
 */
#include "foundation/ui/UIColourSetter.h"

#include "engine/draw/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace Harrowick::Utilities {

void UIColourSetter::SetColour(engine::Color colour) {
  if (isSpriteRenderer) {
    if (auto* s = GetComponent<engine::SpriteRenderer>()) s->color = colour;
  } else if (auto* img = GetComponent<engine::ui::Image>()) {
    img->setColor(colour);
  }
}

}  // namespace Harrowick::Utilities
