/*
 * Plays sound effects as one-shots on a single static source that Init creates. Both public play
 * calls end in Play, which drops the request if there is no clip, no source or the audio is
 * paused, then applies the repeat guard and sets the pitch. The mixer group is stored apart from
 * the source, so it can be set before or after Init.
 */
#include "world/audio/SfxPlayer.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"
#include "engine/core/Time.h"
#include "foundation/core/StaticReferences.h"

namespace Dunmarrow::Audio {

void SfxPlayer::RegisterStartupHooks() {
  engine::StartupHooks::Add(engine::StartupPhase::BeforeSceneLoad, [] {
    engine::AudioSystem::EnsureDevice();
    Init();
  });
}

void SfxPlayer::Init() {
  if (_source) return;
  auto& rt = engine::Runtime::Current();
  auto* go = rt.CreateObject("SFX Source");
  rt.DontDestroyOnLoad(go);
  auto* src = go->AddComponent<engine::AudioSource>();
  src->spatialBlend = 0;
  src->playOnAwake = false;
  src->setLoop(false);
  if (_mixerGroup) src->setOutputAudioMixerGroup(_mixerGroup);
  _source = src;
  // A new source starts a new clock (a fresh world in tests); old guard times mean nothing.
  _lastClip = nullptr;
  _lastPlay = 0;
}

void SfxPlayer::SetMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
  _mixerGroup = std::move(group);
  if (auto* s = _source.get()) s->setOutputAudioMixerGroup(_mixerGroup);
}

void SfxPlayer::PlaySfx(const engine::AudioClip* clip) { Play(clip, true); }
void SfxPlayer::PlaySfxFixedPitch(const engine::AudioClip* clip) { Play(clip, false); }

void SfxPlayer::Play(const engine::AudioClip* clip, bool randomPitch) {
  auto* src = _source.get();
  if (!clip || !src || engine::AudioSystem::paused()) return;
  float now = engine::Time::realtimeSinceStartup();
  // Only the last clip is remembered, so A, B, A plays all three. A dropped call leaves _lastPlay
  // alone: calls every 0.03 s play at 0, 0.06 and 0.12 s instead of being held off for good.
  if (clip == _lastClip && now - _lastPlay <= RepeatGuardSeconds) return;
  _lastClip = clip;
  _lastPlay = now;
  // The pitch stays on the shared source, so a fixed-pitch call must reset it to 1.
  src->setPitch(randomPitch ? engine::Random::Range(MinPitch, MaxPitch) : 1.0f);
  src->PlayOneShot(clip, Harrowick::SaveData::StaticReferences::SfxVolume());
}

void SfxPlayer::StopAllSfx() {
  if (auto* s = _source.get()) {
    s->Stop();
    // Forgetting the clip lets it start again right after a stop.
    _lastClip = nullptr;
    _lastPlay = 0;
  }
}

}  // namespace Dunmarrow::Audio
