/*
 * Turns press, hover, selection and interactable flags into one state and shows it as a tint on
 * the target graphic. The pointer handlers and setters change their field and then call Apply,
 * which works the state out anew through currentSelectionState instead of storing it. A change
 * made elsewhere, such as in a canvas group above, therefore shows only once Apply runs again.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Selectable::rectTransform() const { return RectTransform::Of(this); }

void Selectable::Awake() {
  // A target given before Awake is kept, even a null one, because setTargetGraphic sets
  // targetSet_.
  if (!targetSet_) target_ = GetComponent<Graphic>();
}

void Selectable::setInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  if (!v) {
    pointerDown_ = false;
    // A control that can no longer be used gives up the event system's selection, but only if it
    // holds it.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  Apply();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

void Selectable::setTransition(Transition t) {
  // A tint left by the old transition (a control made under a hidden parent reads as disabled)
  // must not stay on the graphic.
  if (transition_ == Transition::ColorTint && t != Transition::ColorTint)
    if (Graphic* g = target_.get()) g->setTintColor(Color::White());
  transition_ = t;
  Apply();
}

void Selectable::setColors(const ColorBlock& c) {
  colors_ = c;
  Apply();
}

Graphic* Selectable::targetGraphic() const { return target_.get(); }

void Selectable::setTargetGraphic(Graphic* g) {
  // Without this reset the old graphic would keep the colour of the last state, as Apply only
  // reaches the new one.
  if (Graphic* old = target_.get(); old && old != g && transition_ == Transition::ColorTint) old->setTintColor(Color::White());
  target_ = g;
  targetSet_ = true;
  Apply();
}

// The order of the tests is the priority. A held control whose pointer has left is Selected or
// Normal, and turns Pressed again when the pointer comes back before release.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Apply() {
  Graphic* g = target_.get();
  if (!g || transition_ != Transition::ColorTint) return;
  Color c;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors_.normalColor; break;
    case SelectionState::Highlighted: c = colors_.highlightedColor; break;
    case SelectionState::Pressed: c = colors_.pressedColor; break;
    case SelectionState::Selected: c = colors_.selectedColor; break;
    case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  float m = colors_.colorMultiplier;
  // Channels are capped at 1 after the multiplier: 0.6 with a multiplier of 2 gives 1, not 1.2.
  g->setTintColor({std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)});
}

void Selectable::OnPointerDown(PointerEventData& d) {
  if (d.button != PointerButton::Left || !IsInteractable()) return;
  if (selectOnPress())
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  pointerDown_ = true;
  Apply();
}

// There is no IsInteractable test here, so a control locked during a press still drops its pressed
// flag on release.
void Selectable::OnPointerUp(PointerEventData& d) {
  if (d.button != PointerButton::Left) return;
  pointerDown_ = false;
  Apply();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  Apply();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  Apply();
}

void Selectable::OnEnable() { Apply(); }

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  if (Graphic* g = target_.get(); g && transition_ == Transition::ColorTint) g->setTintColor(colors_.normalColor);
}

}  // namespace engine::ui
