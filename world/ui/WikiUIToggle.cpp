/*
 * Collapses and expands a section body on button clicks, with each toggle flipping the body's own
 * active flag and then deriving the icon from it.
 */
#include "world/ui/WikiUIToggle.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Dunmarrow::UI {

void WikiUIToggle::Awake() {
  engine::ui::Button* button = toggleButton.get();
  if (!button) button = GetComponent<engine::ui::Button>();
  if (button) {
    // Remembers the button actually subscribed to, so OnDestroy unsubscribes from that one even if
    // toggleButton changes later.
    wired_ = button;
    clickToken_ = button->onClick.Subscribe([this] { OnToggle(); }, this);
  }
  if (startClosed)
    if (engine::GameObject* body = toggleObject.get()) body->SetActive(false);
  UpdateIcon();
}

void WikiUIToggle::OnDestroy() {
  if (engine::ui::Button* button = wired_.get()) button->onClick.Unsubscribe(clickToken_);
  clickToken_ = 0;
}

void WikiUIToggle::OnToggle() {
  if (engine::GameObject* body = toggleObject.get()) body->SetActive(!body->activeSelf());
  UpdateIcon();
}

void WikiUIToggle::UpdateIcon() {
  engine::ui::Image* image = stateImage.get();
  if (!image) return;
  engine::GameObject* body = toggleObject.get();
  // Without a body the section counts as shown, so closeSprite is used.
  const bool shown = !body || body->activeSelf();
  const engine::Sprite* s = shown ? closeSprite : openSprite;
  if (s) image->setSprite(s);
}

}  // namespace Dunmarrow::UI
