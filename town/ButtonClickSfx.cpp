/*
 * Sends a pointer press or a submit to the audio manager as a click sound, and stays silent when
 * the button is missing or not interactable or when there is no audio manager.
 */
#include "town/ButtonClickSfx.h"

#include "engine/ui/Button.h"
#include "world/audio/AudioManager.h"

namespace Dunmarrow::UI {

void ButtonClickSfx::Awake() {
  if (!button) button = gameObject()->GetComponent<engine::ui::Button>();
}

void ButtonClickSfx::Play() {
  engine::ui::Button* b = button.get();
  if (!b || !b->IsInteractable()) return;
  if (auto* audio = Audio::AudioManager::Instance()) audio->PlayUIButtonClick();
}

void ButtonClickSfx::OnPointerDown(engine::ui::PointerEventData& d) {
  if (d.button != engine::ui::PointerButton::Left) return;
  Play();
}

void ButtonClickSfx::OnSubmit(engine::ui::PointerEventData&) { Play(); }

}  // namespace Dunmarrow::UI
