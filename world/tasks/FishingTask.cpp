#include "world/tasks/FishingTask.h"

#include "engine/anim/Animator.h"
#include "actors/hero/HeroBase.h"

namespace Dunmarrow::Tasks {

engine::GameObject* FishingTask::Target() {
  engine::GameObject* p = fishingPoint.get();
  return p ? p : gameObject();
}

void FishingTask::OnInterrupt(Hero::HeroBase* hero) {
  ContinuousTask::OnInterrupt(hero);
  if (!hero) return;
  if (engine::Animator* a = hero->Animator()) a->Play("Idle");
  hero->PlaySecondaryAnimation("Idle");
}

}  // namespace Dunmarrow::Tasks
