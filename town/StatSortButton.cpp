/*
 * Keeps two captions in step with one button: both carry the same text, and SetInteractable shows
 * one while hiding the other.
 */
#include "town/StatSortButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Dunmarrow::UI {

void StatSortButton::Awake() { GetButton(); }

engine::ui::Button* StatSortButton::GetButton() {
  // A failed lookup is not remembered, so a button added after Awake is still found on the next
  // call.
  if (!button_) button_ = gameObject()->GetComponent<engine::ui::Button>();
  return button_.get();
}

void StatSortButton::SetLabel(const std::string& label) {
  if (auto* t = enabledText.get()) t->setText(label);
  if (auto* t = disabledText.get()) t->setText(label);
}

void StatSortButton::SetInteractable(bool interactable) {
  if (auto* b = GetButton()) b->setInteractable(interactable);
  if (auto* t = enabledText.get()) t->gameObject()->SetActive(interactable);
  if (auto* t = disabledText.get()) t->gameObject()->SetActive(!interactable);
}

}  // namespace Dunmarrow::UI
