/*
 * Turns a held pointer into repeated button invocations. A press on an interactable button arms
 * the timer, Update fires whenever it is due, and release, exit or disabling disarms it.
 */
#include "foundation/ui/RepeatButtonClick.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace Harrowick::Utilities {

void RepeatButtonClick::Awake() {
  if (!button) button = GetComponent<engine::ui::Button>();
}

void RepeatButtonClick::OnPointerDown(engine::ui::PointerEventData&) {
  engine::ui::Button* b = button.get();
  if (!b || !b->IsInteractable()) return;
  held = true;
  nextTime = engine::Time::unscaledTime() + holdDelay;
}

void RepeatButtonClick::Update() {
  engine::ui::Button* b = button.get();
  if (!held || !b || !b->IsInteractable()) return;
  float now = engine::Time::unscaledTime();
  if (now < nextTime) return;
  b->Invoke();
  // Counting from now rather than from the missed due time means a slow frame causes no burst of
  // catch-up clicks.
  nextTime = now + repeatInterval;
}

}  // namespace Harrowick::Utilities
