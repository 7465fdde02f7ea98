#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Animator;
}
namespace Dunmarrow::Audio {
class AudioManager;
}

namespace Dunmarrow::Hero {

// The hero's sounds, started by his animations: animation events named after the operations
// below ("PlayWoodcutting", ...) on the animator of the same object reach them, and each
// forwards to the audio manager. Without an audio manager every call is ignored.
class HeroAudio : public engine::Component {
 public:
  // The live audio manager, else the first in the scene, else null.
  ::Dunmarrow::Audio::AudioManager* Audio() const;

  void PlayWoodcutting();
  void PlayFarming();
  void PlayFishing();
  void PlayMining();
  void PlayCombat();
  void PlayWeaponSwing();
  void PlayChestOpen();
  void PlayFishCatch();
  void PlayDeath();

  // Runs the operation of that name; false for a name that is not one of them.
  bool Invoke(const std::string& operation);
  static bool IsOperation(const std::string& operation);

  ~HeroAudio() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void HookAnimator();
  engine::Ref<engine::Animator> animator_;
};

}  // namespace Dunmarrow::Hero
