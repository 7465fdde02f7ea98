/*
 * Raises onClick for left clicks and submits, both through Press, which ignores them while
 * inactive or not interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Raise();
}

void Button::OnPointerClick(PointerEventData& d) {
  if (d.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit(PointerEventData&) { Press(); }

}  // namespace engine::ui
