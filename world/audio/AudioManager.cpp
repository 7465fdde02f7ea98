/*
 * Builds the audio manager and runs music, volumes and background muting on the engine's audio
 * system. Waking routes both music sources to the music group, starts the main tune and applies
 * the stored volumes, which are applied again on every load event. Music alternates between two
 * sources: the idle one fades in, then the two exchange roles. Effects pass through the Play
 * methods to SfxPlayer, mostly as a random pick from a list. Volume and mute settings live in
 * StaticReferences; only the focus state is kept here.
 */
#include "world/audio/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "world/audio/AudioManagerSettings.h"
#include "world/audio/AudioSettingsUI.h"
#include "world/audio/SfxPlayer.h"

namespace Dunmarrow::Audio {

using Harrowick::SaveData::StaticReferences;

AudioManager* AudioManager::CreateFromContent(engine::GameObject* parent, const AudioManagerSettings* settings) {
  if (!settings) settings = engine::ContentDatabase::FindByName<AudioManagerSettings>("AudioManager");
  auto& rt = engine::Runtime::Current();
  engine::ActivationBatch batch;  // every field is set before the manager wakes
  auto* go = rt.CreateObject("AudioManager", parent);
  auto* m = go->AddComponent<AudioManager>();
  if (settings) settings->ApplyTo(*m);
  auto* a = rt.CreateObject("Music Source", go)->AddComponent<engine::AudioSource>();
  auto* b = rt.CreateObject("Music Source B", go)->AddComponent<engine::AudioSource>();
  // Awake reads both sources, yet they are assigned only after AddComponent has returned; the
  // batch above holds the waking back until then.
  m->musicSource = a;
  m->musicSourceB = b;
  return m;
}

void AudioManager::Awake() {
  Singleton::Awake();
  // A manager that is not the singleton stops here, so it starts no music and takes no load
  // subscription.
  if (Instance() != this) return;
  SfxPlayer::SetMixerGroup(sfxGroup);
  // With a device, render every clip on a worker now (the main tune first) rather than at
  // the first hit of a fight; without one nothing is ever rendered.
  if (engine::AudioSystem::hasDevice()) {
    std::vector<const engine::AudioClip*> all;
    if (auto it = musicClips.find(MusicTrack::Main); it != musicClips.end()) all.push_back(it->second);
    for (auto& [track, clip] : musicClips) all.push_back(clip);
    for (const ClipList* l : {&woodcuttingClips, &farmingClips, &fishingClips, &miningClips, &slimeClips,
                              &weaponSwingClips, &skeletonArcherClips, &skeletonMageClips, &chestOpenClips,
                              &skeletonDeathClips})
      all.insert(all.end(), l->begin(), l->end());
    for (auto* c : {fishCatchClip, heroDeathClip, uiButtonClickClip}) all.push_back(c);
    engine::AudioClip::RenderInBackground(all);
  }
  if (auto* src = musicSource.get()) {
    src->setLoop(true);
    src->setOutputAudioMixerGroup(musicGroup);
    auto it = musicClips.find(MusicTrack::Main);
    if (it != musicClips.end() && it->second) {
      src->setClip(it->second);
      src->Play();
    }
  }
  if (auto* src = musicSourceB.get()) {
    src->setLoop(true);
    src->setOutputAudioMixerGroup(musicGroup);
    // The second source stays silent until the first crossfade uses it as its target.
    src->setVolume(0);
  }
  ApplyVolumes();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this] { ApplyVolumes(); }, this);
  ApplyFocusMuteNow();
}

// Also when a world is torn down without destroy hooks: the load event outlives scenes.
AudioManager::~AudioManager() { Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_); }

void AudioManager::OnDestroy() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  // The destructor unsubscribes as well; after this it passes 0 instead of a spent token.
  loadToken_ = 0;
  Singleton::OnDestroy();
}

float AudioManager::LinearToDecibel(float value) {
  // NaN fails every comparison; it counts as silence like 0.
  if (!(value > 0.0001f)) return -80.0f;
  // Half volume gives 20 x log10(0.5), about -6 dB, and 0.1 gives -20 dB. Values above 1 are
  // capped at 0 dB. At 0.0001 the formula itself reaches -80, so the curve meets the silent floor
  // without a jump.
  return 20.0f * std::log10(std::min(value, 1.0f));
}

void AudioManager::SetParameter(const char* name, float linear) {
  if (mainMixer) mainMixer->SetFloat(name, LinearToDecibel(linear));
}

void AudioManager::ApplyVolumes() {
  if (!mainMixer) return;
  SetParameter(MasterVolumeParameter, StaticReferences::MasterVolume());
  SetParameter(MusicVolumeParameter, StaticReferences::MusicVolume());
  SetParameter(SfxVolumeParameter, StaticReferences::SfxVolume());
  // The sliders are refreshed last, once the mixer has the stored values.
  if (auto* ui = audioSettingsUI.get()) ui->SetSliders();
}

void AudioManager::SetMasterVolume(float value) {
  // The value is handed to the settings as given; only the mixer's figure is limited, so 1.5 is
  // passed on as 1.5 but heard at 0 dB.
  StaticReferences::SetMasterVolume(value);
  SetParameter(MasterVolumeParameter, value);
}

void AudioManager::SetMusicVolume(float value) {
  StaticReferences::SetMusicVolume(value);
  SetParameter(MusicVolumeParameter, value);
}

void AudioManager::SetSfxVolume(float value) {
  StaticReferences::SetSfxVolume(value);
  SetParameter(SfxVolumeParameter, value);
}

void AudioManager::ApplyFocusMuteNow() {
  // Pauses only when the option is on and the focus is away; the other three combinations let
  // sound run. It uses the remembered focus, so it can be called outside a focus event.
  engine::AudioSystem::SetPaused(StaticReferences::MuteWhenUnfocused() && !focused_);
  SfxPlayer::StopAllSfx();
}

void AudioManager::OnApplicationFocus(bool focused) {
  // Recorded even while the option is off, so that ApplyFocusMuteNow has the right focus if the
  // option is turned on later.
  focused_ = focused;
  if (!StaticReferences::MuteWhenUnfocused()) {
    // Lifts a pause that may remain from when the option was still on.
    engine::AudioSystem::SetPaused(false);
    return;
  }
  engine::AudioSystem::SetPaused(!focused);
  SfxPlayer::StopAllSfx();
}

void AudioManager::OnApplicationPause(bool paused) {
  if (!StaticReferences::MuteWhenUnfocused()) {
    engine::AudioSystem::SetPaused(false);
    return;
  }
  // Leaving the pause is not enough by itself: with paused false and focus still away, the sound
  // stays paused.
  engine::AudioSystem::SetPaused(paused || !focused_);
  SfxPlayer::StopAllSfx();
}

void AudioManager::PlayMusic(MusicTrack track, float fadeDuration) {
  if (!musicSource || !musicSourceB) return;
  auto it = musicClips.find(track);
  if (it == musicClips.end() || !it->second) return;
  // Asking for the track already on the main source does nothing, so the tune is not restarted.
  if (musicSource->clip() == it->second) return;
  StartRoutine(Crossfade(it->second, fadeDuration));
}

engine::Routine AudioManager::Crossfade(const engine::AudioClip* clip, float duration) {
  // Both roles are fixed for the whole fade; the fields are exchanged only in swapRoles, at its
  // end.
  engine::Ref<engine::AudioSource> from = musicSource;
  engine::Ref<engine::AudioSource> to = musicSourceB;
  if (!from || !to || !clip) co_return;
  to->setClip(clip);
  to->setLoop(true);
  to->setOutputAudioMixerGroup(musicGroup);
  to->setVolume(0);
  to->Play();
  auto swapRoles = [this, &from, &to] {
    // The references are tested again because either source may be destroyed while the fade waits
    // between frames.
    if (from) from->Stop();
    if (to) to->setVolume(1);
    musicSource = to;
    musicSourceB = from;
  };
  // A zero or negative duration is a hard cut, with no frame waited.
  if (duration <= 0) {
    swapRoles();
    co_return;
  }
  float t = 0;
  // Fades from the current volume instead of assuming 1. With start 1, duration 2 and frames of
  // 0.5 s, the first step gives k = 0.25, so the old tune drops to 0.75 and the new one rises to
  // 0.25.
  float start = from->volume();
  while (t < duration) {
    t += engine::Time::deltaTime();
    // A long last frame can overshoot: t = 2.1 of 2 would give 1.05 and a negative volume for the
    // old tune.
    float k = std::clamp(t / duration, 0.0f, 1.0f);
    if (from) from->setVolume(start * (1 - k));
    if (to) to->setVolume(k);
    co_await engine::WaitForNextFrame{};
  }
  swapRoles();
}

const engine::AudioClip* AudioManager::GetRandom(const ClipList& list) {
  if (list.empty()) return nullptr;
  // Relies on the upper bound being exclusive: three clips give Range(0, 3) and indexes 0 to 2.
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

void AudioManager::PlayTaskClip(TaskType type) {
  const ClipList* list = nullptr;
  switch (type) {
    case TaskType::Woodcutting: list = &woodcuttingClips; break;
    case TaskType::Farming: list = &farmingClips; break;
    case TaskType::Fishing: list = &fishingClips; break;
    case TaskType::Mining: list = &miningClips; break;
  }
  // A value outside the four kinds leaves the list null and plays nothing, whereas a known kind
  // with an empty list passes a null clip on.
  if (list) SfxPlayer::PlaySfx(GetRandom(*list));
}

void AudioManager::PlaySlimeClip() { SfxPlayer::PlaySfx(GetRandom(slimeClips)); }
void AudioManager::PlayWeaponSwingClip() { SfxPlayer::PlaySfx(GetRandom(weaponSwingClips)); }
void AudioManager::PlayChestOpenClip() { SfxPlayer::PlaySfx(GetRandom(chestOpenClips)); }
void AudioManager::PlayFishCatchClip() { SfxPlayer::PlaySfx(fishCatchClip); }
void AudioManager::PlayHeroDeathClip() { SfxPlayer::PlaySfx(heroDeathClip); }
void AudioManager::PlaySkeletonDeathClip() { SfxPlayer::PlaySfx(GetRandom(skeletonDeathClips)); }
void AudioManager::PlaySkeletonArcherClip() { SfxPlayer::PlaySfx(GetRandom(skeletonArcherClips)); }
void AudioManager::PlaySkeletonMageClip() { SfxPlayer::PlaySfx(GetRandom(skeletonMageClips)); }
void AudioManager::PlayCombatClip(const ClipList& list) { SfxPlayer::PlaySfx(GetRandom(list)); }
void AudioManager::PlaySfx(const engine::AudioClip* clip) { SfxPlayer::PlaySfx(clip); }
// Clicks take the fixed-pitch path, unlike the other effects here.
void AudioManager::PlayUIButtonClick() { SfxPlayer::PlaySfxFixedPitch(uiButtonClickClip); }

}  // namespace Dunmarrow::Audio
