#include "world/tasks/WoodcuttingTask.h"

#include "engine/draw/SpriteRenderer.h"
#include "world/tasks/DepletedSpritePicker.h"

namespace Dunmarrow::Tasks {

engine::GameObject* WoodcuttingTask::Target() {
  engine::GameObject* p = cuttingPoint.get();
  return p ? p : gameObject();
}

void WoodcuttingTask::StartTask() {
  ContinuousTask::StartTask();
  spawnedStump_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) {
    if (!originalSprite_) originalSprite_ = r->currentSprite();
    r->setSprite(originalSprite_);
  }
}

void WoodcuttingTask::OnEnable() {
  ContinuousTask::OnEnable();
  spawnedStump_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && originalSprite_) r->setSprite(originalSprite_);
}

void WoodcuttingTask::Tick(Hero::HeroBase* hero) {
  ContinuousTask::Tick(hero);
  if (IsComplete() && !spawnedStump_) Fell();
}

void WoodcuttingTask::OnTaskCompleted(Hero::HeroBase* hero) { Fell(); }

void WoodcuttingTask::Fell() {
  if (spawnedStump_) return;
  spawnedStump_ = true;
  engine::SpriteRenderer* r = spriteRenderer.get();
  if (r && !originalSprite_) originalSprite_ = r->currentSprite();
  if (const engine::Sprite* stump = DepletedSpritePicker::Pick(stumpSprite, stumpSpriteOptions); stump && r)
    r->setSprite(stump);
  SetIsExhausted(true);
}

}  // namespace Dunmarrow::Tasks
