/*
 * Ties a task to one enemy's health: starting it subscribes to the death event, and that event
 * finishes the task once. An enemy already gone, dead or without health finishes it at the start.
 */
#include "world/tasks/kinds/KillEnemyTask.h"

#include "world/health/HealthBase.h"

namespace Dunmarrow::Tasks {

bool KillEnemyTask::IsComplete() const {
  if (complete_) return true;
  HealthBase* h = health_.get();
  // Lost health alone is not enough: the target must be gone too.
  if (!h) return !target;
  return h->CurrentHealth() <= 0;
}

void KillEnemyTask::StopListening() {
  if (HealthBase* h = health_.get()) h->OnDeath.Unsubscribe(deathToken_);
  deathToken_ = 0;
}

void KillEnemyTask::Finish() {
  complete_ = true;
  NotifyCompleted();
}

void KillEnemyTask::StartTask() {
  // Unsubscribing needs the old health_, so it comes before the reset.
  StopListening();
  health_.reset();
  complete_ = false;
  engine::GameObject* enemy = target.get();
  if (!enemy) {
    Finish();
    return;
  }
  health_ = enemy->GetComponent<HealthBase>();
  HealthBase* h = health_.get();
  if (!h || h->CurrentHealth() <= 0) {
    Finish();
    return;
  }
  deathToken_ = h->OnDeath.Subscribe([this] {
    StopListening();
    Finish();
  });
}

void KillEnemyTask::OnDestroy() {
  StopListening();
  BaseTask::OnDestroy();
}

}  // namespace Dunmarrow::Tasks
