/*
 * Holds what task kinds share: the claim of one worker at a time, a completion announced once per
 * use, the experience payout, and a routine that drops tasks left behind. OnEnable prepares a
 * pooled object for its next use and starts the routine, and OnDisable stops it. A kind calls
 * GrantCompletionXP and NotifyCompleted when its work is done.
 */
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskWorker.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "world/skills/SkillController.h"
#include "world/services/IBuffManager.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::Tasks {

void BaseTask::OnEnable() {
  // A pooled task placed again is a new task: its completion must be announced again.
  completionNotified_ = false;
  lastGrantedXp_ = 0;
  if (enableAutoRemovalWhenBehind && !autoRemovalScheduled_) {
    // The random first delay spreads the checks of tasks enabled together, and the lower bound of
    // 0.1 seconds keeps a zero or negative interval from checking every frame.
    const float firstDelay = engine::Random::Range(0.0f, 0.25f);
    const float interval = std::max(autoRemovalIntervalSeconds, 0.1f);
    autoRemovalScheduled_ = true;
    autoRemoval_ = StartRoutine(AutoRemovalRoutine(firstDelay, interval));
  }
  SetIsExhausted(false);
}

void BaseTask::OnDisable() {
  StopRoutine(autoRemoval_);
  autoRemovalScheduled_ = false;
}

engine::Routine BaseTask::AutoRemovalRoutine(float firstDelay, float interval) {
  co_await engine::WaitForSeconds{firstDelay};
  while (true) {
    CheckAutoRemovalBehindHero();
    co_await engine::WaitForSeconds{interval};
  }
}

bool BaseTask::Claim(Tasks::TaskWorker* hero) {
  if (!hero) return false;
  // A holder whose reference no longer resolves counts as none, so the task can be claimed again.
  Tasks::TaskWorker* holder = claimedBy_.get();
  if (holder && holder != hero) return false;
  claimedBy_ = hero;
  return true;
}

void BaseTask::ReleaseClaim(Tasks::TaskWorker* hero) {
  if (!hero || claimedBy_.get() == hero) claimedBy_.reset();
}

void BaseTask::ClearClaim() { claimedBy_.reset(); }

Tasks::TaskWorker* BaseTask::ClaimedBy() const { return claimedBy_.get(); }

void BaseTask::NotifyCompleted() {
  if (completionNotified_) return;
  // Set before raising, so a listener that calls back here does not announce the completion twice.
  completionNotified_ = true;
  TaskCompleted.Raise(this);
}

bool BaseTask::ShouldInstantComplete() const {
  bool instant = false;
  if (auto* skills = Skills::SkillController::Instance())
    instant = skills->RollForEffect(associatedSkill, Skills::MilestoneType::InstantTask);
  instant = instant || Services::IBuffManager::Get().InstantTaskBuffActive();
  return instant;
}

// The claim decides whether a Wisp did the work, so it must still be held when this runs. With 20
// experience and a multiplier of 2, the skill receives 40, which LastGrantedXp then reports.
float BaseTask::GrantCompletionXP() {
  lastGrantedXp_ = 0;
  Tasks::TaskWorker* holder = claimedBy_.get();
  if (holder && holder->IsWisp()) return 0;
  if (!associatedSkill || !taskData) return 0;
  if (!(taskData->xpForCompletion > 0)) return 0;
  // Without a skill controller nothing receives the experience, so none is recorded either.
  auto* skills = Skills::SkillController::Instance();
  if (!skills) return 0;
  float xp = taskData->xpForCompletion;
  xp *= static_cast<float>(skills->GetEffectMultiplier(associatedSkill, Skills::MilestoneType::DoubleXP));
  skills->AddExperience(associatedSkill, xp);
  lastGrantedXp_ = xp;
  skills->SummonMilestoneWisps(associatedSkill);
  return xp;
}

TaskController* BaseTask::FindTaskController() {
  if (TaskController* cached = cachedTaskController_.get()) return cached;
  TaskController* found = TaskController::Instance();
  if (!found)
    if (auto* hero = Tasks::TaskWorker::Main()) found = hero->GetComponentInParent<TaskController>();
  cachedTaskController_ = found;
  return found;
}

void BaseTask::CheckAutoRemovalBehindHero() {
  Tasks::TaskWorker* hero = Tasks::TaskWorker::Main();
  if (!hero || IsComplete()) return;
  engine::GameObject* target = Target();
  const float x = target ? target->position().x : gameObject()->position().x;
  // Only x counts: with a limit of 20 and a task at 30, a hero at 50 leaves it, while one at 51
  // has it removed.
  if (hero->gameObject()->position().x - x > autoRemovalDistanceX) {
    if (TaskController* list = FindTaskController()) list->RemoveTask(this);
  }
}

}  // namespace Dunmarrow::Tasks
