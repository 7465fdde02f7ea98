/*
 * Flips a body object's own active flag on each click of the header button and then picks the icon
 * from that flag, so no separate open state has to be kept in step.
 */
#include "town/WikiUIToggle.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Dunmarrow::UI {

void WikiUIToggle::Awake() {
  if (!toggleButton) toggleButton = gameObject()->GetComponent<engine::ui::Button>();
  if (engine::ui::Button* b = toggleButton.get()) {
    token_ = b->onClick.Subscribe([this] { OnToggle(); }, this);
    wired_ = b;
  }
  if (startClosed)
    if (engine::GameObject* body = toggleObject.get()) body->SetActive(false);
  // Comes after the optional close, so the first icon already matches the state the body starts
  // in.
  UpdateIcon();
}

void WikiUIToggle::OnToggle() {
  if (engine::GameObject* body = toggleObject.get()) body->SetActive(!body->activeSelf());
  UpdateIcon();
}

void WikiUIToggle::UpdateIcon() {
  engine::ui::Image* icon = stateImage.get();
  if (!icon) return;
  const engine::GameObject* body = toggleObject.get();
  // A missing body counts as shown and gets closeSprite.
  icon->setSprite(!body || body->activeSelf() ? closeSprite : openSprite);
}

void WikiUIToggle::OnDestroy() {
  if (engine::ui::Button* b = wired_.get()) b->onClick.Unsubscribe(token_);
}

}  // namespace Dunmarrow::UI
