/*
 * Forwards pointer enter and exit as events carrying the slot itself, so one listener can serve
 * many slots, and sets the radial fill's stroke width on waking.
 */
#include "foundation/ui/references/BuffSlotUIReferences.h"

#include "engine/ui/ShapeImage.h"

namespace References::UI {

void BuffSlotUIReferences::Awake() {
  if (engine::ui::ShapeImage* ring = radialFillImage.get()) ring->strokeWidth = 1;
}

void BuffSlotUIReferences::OnPointerEnter(engine::ui::PointerEventData&) {
  if (!PointerEnter.Empty()) PointerEnter.Raise(this);
}

void BuffSlotUIReferences::OnPointerExit(engine::ui::PointerEventData&) {
  if (!PointerExit.Empty()) PointerExit.Raise(this);
}

}  // namespace References::UI
