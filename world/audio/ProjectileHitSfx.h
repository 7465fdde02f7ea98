#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Audio {

class AudioManager;

// On a projectile: the sound of its hit, by what it is.
class ProjectileHitSfx : public engine::Component {
 public:
  enum class HitType { Slime = 0, Sword = 1, SkeletonArcher = 2, SkeletonMage = 3 };

  HitType hitType = HitType::Slime;

  // The audio manager: the one set here, else the live instance, else the first in the scene.
  AudioManager* Audio();
  void SetAudio(AudioManager* manager);
  void PlayHit();

 private:
  engine::Ref<AudioManager> audio_;
};

}  // namespace Dunmarrow::Audio
