/*
 * Ties a button's click to the achievements request for as long as the component lives.
 */
#include "online/platform/ShowAchievementsButton.h"

#include "engine/ui/Button.h"
#include "online/platform/GameServices.h"

namespace Dunmarrow::Platform {

void ShowAchievementsButton::Awake() {
  if (!button) button = GetComponent<engine::ui::Button>();
  // Subscribed with this as owner so that OnDestroy can remove it; otherwise a later click would
  // call a destroyed component.
  if (auto* b = button.get()) b->onClick.Subscribe([this] { OnClick(); }, this);
}

void ShowAchievementsButton::OnDestroy() {
  if (auto* b = button.get()) b->onClick.UnsubscribeOwner(this);
}

void ShowAchievementsButton::OnClick() { GameServices::Current().ShowAchievementsUI(); }

}  // namespace Dunmarrow::Platform
