/*
 * Subscribes to each button under its index and, on a click, updates all buttons and texts in one
 * pass.
 */
#include "town/ButtonToggleGroup.h"

#include <algorithm>

#include "engine/ui/Button.h"

namespace Dunmarrow::UI {

void ButtonToggleGroup::Awake() {
  listeners.clear();
  for (size_t i = 0; i < buttons.size(); ++i) {
    engine::ui::Button* b = buttons[i].get();
    const int index = static_cast<int>(i);
    // A missing button still gets a 0 entry, so tokens and buttons share indexes when OnDestroy
    // unsubscribes.
    listeners.push_back(b ? b->onClick.Subscribe([this, index] { OnButtonClicked(index); }, this) : 0);
  }
}

// An index outside the list matches no button, so all become usable.
void ButtonToggleGroup::OnButtonClicked(int index) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    const bool chosen = static_cast<int>(i) == index;
    if (engine::ui::Button* b = buttons[i].get()) b->setInteractable(!chosen);
    if (i < enabledTexts.size())
      if (engine::GameObject* t = enabledTexts[i].get()) t->SetActive(!chosen);
    if (i < disabledTexts.size())
      if (engine::GameObject* t = disabledTexts[i].get()) t->SetActive(chosen);
  }
}

void ButtonToggleGroup::OnDestroy() {
  // The lists are public and may differ in length by now.
  const size_t n = std::min(buttons.size(), listeners.size());
  for (size_t i = 0; i < n; ++i)
    if (engine::ui::Button* b = buttons[i].get()) b->onClick.Unsubscribe(listeners[i]);
  listeners.clear();
}

}  // namespace Dunmarrow::UI
