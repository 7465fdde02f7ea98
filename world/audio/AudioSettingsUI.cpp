/*
 * Keeps the volume sliders, the stored preferences and the live AudioManager in step. SetSliders
 * copies the stored values into the sliders and then subscribes the handlers, which write each
 * change to StaticReferences and pass it to the manager if there is one. Nothing is connected
 * until SetSliders has run.
 */
#include "world/audio/AudioSettingsUI.h"

#include "engine/ui/Slider.h"
#include "foundation/core/StaticReferences.h"
#include "world/audio/AudioManager.h"

namespace Dunmarrow::UI {

using Harrowick::SaveData::StaticReferences;

Audio::AudioManager* AudioSettingsUI::audioManager() const { return Audio::AudioManager::Instance(); }

void AudioSettingsUI::SetSliders() {
  // Disconnected while the values are set, so that filling in the sliders does not call the
  // handlers.
  Detach();
  if (auto* s = masterSlider.get()) s->setValue(StaticReferences::MasterVolume());
  if (auto* s = musicSlider.get()) s->setValue(StaticReferences::MusicVolume());
  if (auto* s = sfxSlider.get()) s->setValue(StaticReferences::SfxVolume());
  wired_ = true;
  // A hidden panel stays unconnected here; wired_ lets the next OnEnable do it.
  if (isActiveAndEnabled()) Attach();
}

void AudioSettingsUI::OnMasterChanged(float value) {
  StaticReferences::SetMasterVolume(value);
  if (auto* m = audioManager()) m->SetMasterVolume(value);
}

void AudioSettingsUI::OnMusicChanged(float value) {
  StaticReferences::SetMusicVolume(value);
  if (auto* m = audioManager()) m->SetMusicVolume(value);
}

void AudioSettingsUI::OnSfxChanged(float value) {
  StaticReferences::SetSfxVolume(value);
  if (auto* m = audioManager()) m->SetSfxVolume(value);
}

void AudioSettingsUI::Attach() {
  Detach();
  auto link = [this](Link& l, const engine::Ref<engine::ui::Slider>& slider, void (AudioSettingsUI::*handler)(float)) {
    if (auto* s = slider.get()) {
      // Remembers the slider actually subscribed to, so Detach finds it even if the public field
      // has since been pointed elsewhere.
      l.slider = s;
      l.token = s->onValueChanged.Subscribe([this, handler](float v) { (this->*handler)(v); }, this);
    }
  };
  link(master_, masterSlider, &AudioSettingsUI::OnMasterChanged);
  link(music_, musicSlider, &AudioSettingsUI::OnMusicChanged);
  link(sfx_, sfxSlider, &AudioSettingsUI::OnSfxChanged);
}

void AudioSettingsUI::Detach() {
  for (Link* l : {&master_, &music_, &sfx_}) {
    if (auto* s = l->slider.get()) s->onValueChanged.Unsubscribe(l->token);
    l->slider.reset();
    l->token = 0;
  }
}

// The subscribed lambdas capture this, so they must be removed before the object goes.
AudioSettingsUI::~AudioSettingsUI() { Detach(); }

void AudioSettingsUI::OnEnable() {
  if (wired_) Attach();
}

void AudioSettingsUI::OnDisable() { Detach(); }
void AudioSettingsUI::OnDestroy() { Detach(); }

}  // namespace Dunmarrow::UI
