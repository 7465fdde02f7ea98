/*
 * Subscribes to one button's click on waking, flips the window's own active flag on each click,
 * and unsubscribes on destruction through the button remembered in wired_, even if toggleButton
 * has since been reassigned.
 */
#include "town/WindowToggle.h"

#include "engine/ui/Button.h"

namespace Dunmarrow::UI {

void WindowToggle::Awake() {
  if (!toggleButton) toggleButton = gameObject()->GetComponent<engine::ui::Button>();
  if (engine::ui::Button* b = toggleButton.get()) {
    token_ = b->onClick.Subscribe([this] { Toggle(); }, this);
    wired_ = b;
  }
}

void WindowToggle::Toggle() {
  if (engine::GameObject* w = window.get()) w->SetActive(!w->activeSelf());
}

void WindowToggle::OnDestroy() {
  if (engine::ui::Button* b = wired_.get()) b->onClick.Unsubscribe(token_);
}

}  // namespace Dunmarrow::UI
