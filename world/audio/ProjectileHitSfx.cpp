/*
 * Plays a random clip for a projectile's hit through SfxPlayer, taken from the AudioManager list
 * that hitType selects.
 */
#include "world/audio/ProjectileHitSfx.h"

#include "engine/core/Runtime.h"
#include "world/audio/AudioManager.h"
#include "world/audio/SfxPlayer.h"

namespace Dunmarrow::Audio {

AudioManager* ProjectileHitSfx::Audio() {
  // A manager once found is kept; while none exists, every call searches again.
  if (!audio_) {
    AudioManager* m = AudioManager::Instance();
    if (!m) m = engine::Runtime::Current().FindObjectOfType<AudioManager>();
    audio_ = m;
  }
  return audio_.get();
}

void ProjectileHitSfx::SetAudio(AudioManager* manager) { audio_ = manager; }

void ProjectileHitSfx::PlayHit() {
  AudioManager* m = Audio();
  if (!m) return;
  // Stays null for a value outside the four enumerators, and then nothing plays.
  const AudioManager::ClipList* list = nullptr;
  switch (hitType) {
    case HitType::Slime: list = &m->slimeClips; break;
    case HitType::Sword: list = &m->weaponSwingClips; break;
    case HitType::SkeletonArcher: list = &m->skeletonArcherClips; break;
    case HitType::SkeletonMage: list = &m->skeletonMageClips; break;
  }
  if (list) SfxPlayer::PlaySfx(AudioManager::GetRandom(*list));
}

}  // namespace Dunmarrow::Audio
