/*
 * Keeps an on/off state in step with its check graphic and its group. Clicks and both public
 * setters end in Set, which may refuse the change and otherwise informs the group, the graphic and
 * the listeners in that order. The toggle joins its group only while active and enabled, and
 * leaves it on disable with its state kept.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::setGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::setGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = g;
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  // The last toggle on in a group that needs one stays on.
  if (!on && g && isActiveAndEnabled() && !g->allowSwitchOff && g->ActiveToggles().size() <= 1) return;
  // The state changes before the group is told, so the toggle being switched off counts two on and
  // passes the check above.
  isOn_ = on;
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& d) {
  if (d.button != PointerButton::Left || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

}  // namespace engine::ui
