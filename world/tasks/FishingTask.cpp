/*
 * Sends the hero to the fishing point, or to the spot itself without one, and plays Idle directly
 * after the inherited interrupt handling.
 */
#include "world/tasks/FishingTask.h"
#include "world/tasks/TaskWorker.h"

#include "engine/anim/Animator.h"

namespace Dunmarrow::Tasks {

engine::GameObject* FishingTask::Target() {
  engine::GameObject* p = fishingPoint.get();
  return p ? p : gameObject();
}

void FishingTask::OnInterrupt(Tasks::TaskWorker* hero) {
  ContinuousTask::OnInterrupt(hero);
  if (!hero) return;
  if (engine::Animator* a = hero->Animator()) a->Play("Idle");
  hero->PlaySecondaryAnimation("Idle");
}

}  // namespace Dunmarrow::Tasks
