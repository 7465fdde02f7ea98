/*
 * Swaps the picture of a finished gathering task for its leftover and restores the original on
 * StartTask or when enabled again. Completion reaches LeaveLeftover through the hook or through
 * Tick, and leftStanding_ lets only the first of them act.
 */
#include "world/tasks/LeftoverSceneryTask.h"
#include "world/tasks/TaskWorker.h"

#include "engine/draw/SpriteRenderer.h"

namespace Dunmarrow::Tasks {

engine::GameObject* LeftoverSceneryTask::Target() {
  engine::GameObject* p = WorkPoint();
  return p ? p : gameObject();
}

void LeftoverSceneryTask::StartTask() {
  ContinuousTask::StartTask();
  leftStanding_ = false;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) {
    // Captured once and kept, because later the renderer may be showing the leftover.
    if (!originalSprite_) originalSprite_ = r->currentSprite();
    r->setSprite(originalSprite_);
  }
}

void LeftoverSceneryTask::OnEnable() {
  ContinuousTask::OnEnable();
  leftStanding_ = false;
  // Before the first capture there is nothing to restore, so the renderer's sprite stays.
  if (engine::SpriteRenderer* r = spriteRenderer.get(); r && originalSprite_) r->setSprite(originalSprite_);
}

void LeftoverSceneryTask::Tick(Tasks::TaskWorker* hero) {
  ContinuousTask::Tick(hero);
  if (IsComplete() && !leftStanding_) LeaveLeftover();
}

void LeftoverSceneryTask::OnTaskCompleted(Tasks::TaskWorker* hero) { LeaveLeftover(); }

void LeftoverSceneryTask::LeaveLeftover() {
  if (leftStanding_) return;
  leftStanding_ = true;
  engine::SpriteRenderer* r = spriteRenderer.get();
  if (r && !originalSprite_) originalSprite_ = r->currentSprite();
  if (const engine::Sprite* leftover = PickLeftoverSprite(); leftover && r) r->setSprite(leftover);
  SetIsExhausted(true);
}

}  // namespace Dunmarrow::Tasks
