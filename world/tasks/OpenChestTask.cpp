#include "world/tasks/OpenChestTask.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/SpriteRenderer.h"
#include "actors/hero/HeroBase.h"
#include "actors/hero/audio/HeroAudio.h"

namespace Dunmarrow::Tasks {

engine::GameObject* OpenChestTask::Target() {
  engine::GameObject* p = openPoint.get();
  return p ? p : gameObject();
}

void OpenChestTask::ShowClosed() {
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && initialClosedSprite_) r->setSprite(initialClosedSprite_);
}

void OpenChestTask::StartTask() {
  ContinuousTask::StartTask();
  localTimer_ = 0;
  duration_ = TaskDuration();
  currentFrameIndex_ = -1;
  playedOpenSfx_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) {
    if (!initialClosedSprite_) initialClosedSprite_ = r->currentSprite();
    r->setSprite(initialClosedSprite_);
  }
}

void OpenChestTask::OnEnable() {
  ContinuousTask::OnEnable();
  currentFrameIndex_ = -1;
  playedOpenSfx_ = false;
  ShowClosed();
}

void OpenChestTask::FindHeroAudio(Hero::HeroBase* hero) {
  if (heroAudio_ || !hero) return;
  if (auto* audio = hero->GetComponent<Hero::HeroAudio>()) heroAudio_ = audio;
}

void OpenChestTask::OnArrival(Hero::HeroBase* hero) {
  ContinuousTask::OnArrival(hero);
  FindHeroAudio(hero);
}

void OpenChestTask::PlayOpenSound(Hero::HeroBase* hero) {
  FindHeroAudio(hero);
  if (Hero::HeroAudio* audio = heroAudio_.get()) audio->PlayChestOpen();
}

void OpenChestTask::Tick(Hero::HeroBase* hero) {
  const bool wasComplete = IsComplete();
  ContinuousTask::Tick(hero);
  if (!wasComplete) localTimer_ += ScaledStep();
  engine::SpriteRenderer* r = spriteRenderer.get();
  const int frames = static_cast<int>(openStages.size());
  if (!r || frames == 0 || !(duration_ > 0)) return;
  const float window = std::min(playbackWindowSeconds, duration_);
  if (localTimer_ < duration_ - window) {
    if (currentFrameIndex_ >= 0 && initialClosedSprite_) {
      r->setSprite(initialClosedSprite_);
      currentFrameIndex_ = -1;
    }
    return;
  }
  if (!playedOpenSfx_) {
    playedOpenSfx_ = true;
    PlayOpenSound(hero);
  }
  const float progress =
      window <= 0 ? 1.0f : std::clamp(localTimer_ - (duration_ - window), 0.0f, window) / window;
  const int frame = std::clamp(static_cast<int>(std::floor(progress * static_cast<float>(frames))), 0, frames - 1);
  if (frame != currentFrameIndex_) {
    currentFrameIndex_ = frame;
    if (const engine::Sprite* s = openStages[static_cast<size_t>(frame)]) r->setSprite(s);
  }
}

void OpenChestTask::OnInterrupt(Hero::HeroBase* hero) {
  ContinuousTask::OnInterrupt(hero);
  ShowClosed();
}

void OpenChestTask::OnTaskCompleted(Hero::HeroBase* hero) {
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && !openStages.empty())
    if (const engine::Sprite* last = openStages.back()) r->setSprite(last);
  SetIsExhausted(true);
}

}  // namespace Dunmarrow::Tasks
