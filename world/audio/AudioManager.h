#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "foundation/utilities/Singleton.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class GameObject;
}  // namespace engine

namespace Dunmarrow::UI {
class AudioSettingsUI;
}

namespace Dunmarrow::Audio {

class AudioManagerSettings;

// The main scene's sound: the mixer and its three volumes, the two music sources and their
// crossfade, the effect clips of tasks, combat, chests, deaths and buttons, and muting while
// the application is in the background. Effects go out through SfxPlayer.
class AudioManager : public Utilities::Singleton<AudioManager> {
 public:
  enum class MusicTrack { Main = 0, Mines = 1 };
  enum class TaskType { Woodcutting = 0, Farming = 1, Fishing = 2, Mining = 3 };
  using ClipList = std::vector<const engine::AudioClip*>;

  static constexpr const char* MasterVolumeParameter = "MasterVolume";
  static constexpr const char* MusicVolumeParameter = "MusicVolume";
  static constexpr const char* SfxVolumeParameter = "SfxVolume";

  // Set by the content author (CreateFromContent fills them from "Audio/AudioManager").
  engine::Ref<UI::AudioSettingsUI> audioSettingsUI;
  engine::AudioMixer* mainMixer = nullptr;
  std::shared_ptr<engine::AudioMixerGroup> musicGroup;
  std::shared_ptr<engine::AudioMixerGroup> sfxGroup;
  std::shared_ptr<engine::AudioMixerGroup> ambianceGroup;  // routed by nothing yet
  engine::Ref<engine::AudioSource> musicSource;
  engine::Ref<engine::AudioSource> musicSourceB;
  std::map<MusicTrack, const engine::AudioClip*> musicClips;
  ClipList woodcuttingClips, farmingClips, fishingClips, miningClips;
  const engine::AudioClip* fishCatchClip = nullptr;
  ClipList slimeClips;
  ClipList weaponSwingClips;
  ClipList skeletonArcherClips;
  ClipList skeletonMageClips;
  ClipList chestOpenClips;
  const engine::AudioClip* heroDeathClip = nullptr;
  ClipList skeletonDeathClips;
  const engine::AudioClip* uiButtonClickClip = nullptr;

  // Builds the audio manager object ("AudioManager", with its two music sources as children)
  // from a settings asset (the content asset "AudioManager" when none is given). Without
  // settings the manager is built empty and stays silent.
  static AudioManager* CreateFromContent(engine::GameObject* parent = nullptr,
                                         const AudioManagerSettings* settings = nullptr);

  ~AudioManager() override;
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

  void ApplyVolumes();
  void ApplyFocusMuteNow();
  void SetMasterVolume(float value);
  void SetMusicVolume(float value);
  void SetSfxVolume(float value);
  // 20 x log10 of the value clamped to 0.0001..1: 1 gives 0 dB, 0 (and NaN) gives -80 dB.
  static float LinearToDecibel(float value);

  void PlayMusic(MusicTrack track, float fadeDuration);
  static const engine::AudioClip* GetRandom(const ClipList& list);

  void PlayTaskClip(TaskType type);
  void PlaySlimeClip();
  void PlayWeaponSwingClip();
  void PlayChestOpenClip();
  void PlayFishCatchClip();
  void PlayHeroDeathClip();
  void PlaySkeletonDeathClip();
  void PlaySkeletonArcherClip();
  void PlaySkeletonMageClip();
  void PlayCombatClip(const ClipList& list);
  void PlaySfx(const engine::AudioClip* clip);
  void PlayUIButtonClick();

  // What the manager believes about the application's focus (from the focus events).
  bool applicationFocused() const { return focused_; }

 private:
  engine::Routine Crossfade(const engine::AudioClip* clip, float duration);
  void SetParameter(const char* name, float linear);

  engine::EventToken loadToken_ = 0;
  bool focused_ = true;
};

}  // namespace Dunmarrow::Audio
