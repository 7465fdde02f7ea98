#include "world/tasks/MiningTask.h"

#include "engine/draw/SpriteRenderer.h"
#include "world/tasks/DepletedSpritePicker.h"

namespace Dunmarrow::Tasks {

engine::GameObject* MiningTask::Target() {
  engine::GameObject* p = miningPoint.get();
  return p ? p : gameObject();
}

void MiningTask::StartTask() {
  ContinuousTask::StartTask();
  isDepleted_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) {
    if (!originalSprite_) originalSprite_ = r->currentSprite();
    r->setSprite(originalSprite_);
  }
}

void MiningTask::OnEnable() {
  ContinuousTask::OnEnable();
  isDepleted_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && originalSprite_) r->setSprite(originalSprite_);
}

void MiningTask::Tick(Hero::HeroBase* hero) {
  ContinuousTask::Tick(hero);
  if (IsComplete() && !isDepleted_) Deplete();
}

void MiningTask::OnTaskCompleted(Hero::HeroBase* hero) { Deplete(); }

void MiningTask::Deplete() {
  if (isDepleted_) return;
  isDepleted_ = true;
  engine::SpriteRenderer* r = spriteRenderer.get();
  if (r && !originalSprite_) originalSprite_ = r->currentSprite();
  if (const engine::Sprite* depleted = DepletedSpritePicker::Pick(depletedSprite, depletedSpriteOptions); depleted && r)
    r->setSprite(depleted);
  SetIsExhausted(true);
}

}  // namespace Dunmarrow::Tasks
