#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace Dunmarrow::Audio {

// Every sound effect goes through one shared source ("SFX Source", kept across scene loads):
// a random pitch for variety, the effect volume as the one-shot's scale, and a guard that
// drops the same clip started again within 0.05 s of real time.
class SfxPlayer {
 public:
  static constexpr float MinPitch = 0.9f;
  static constexpr float MaxPitch = 1.15f;
  static constexpr float RepeatGuardSeconds = 0.05f;

  // Opens the sound device (in a window) and creates the shared source before the first
  // scene loads.
  static void RegisterStartupHooks();
  // Creates the shared source; a second call keeps a live one.
  static void Init();
  static void SetMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
  static void PlaySfx(const engine::AudioClip* clip);
  static void PlaySfxFixedPitch(const engine::AudioClip* clip);
  static void StopAllSfx();

  // The shared source, or null before Init (or once its world is gone).
  static engine::AudioSource* source() { return _source.get(); }

 private:
  static void Play(const engine::AudioClip* clip, bool randomPitch);

  inline static engine::Ref<engine::AudioSource> _source;
  inline static std::shared_ptr<engine::AudioMixerGroup> _mixerGroup;
  inline static const engine::AudioClip* _lastClip = nullptr;
  inline static float _lastPlay = 0;
};

}  // namespace Dunmarrow::Audio
