/*
 * Runs a task that takes time: OnArrival starts the animation and progress bar, Tick adds scaled
 * time, and Complete pays out once the duration is reached. An instant completion goes from
 * OnArrival straight to Complete. The flag isComplete_ blocks further arrivals and ticks until
 * StartTask or OnEnable clears it along with the timer.
 */
#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskWorker.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "foundation/utilities/AnimatorUtils.h"
#include "world/skills/SkillController.h"
#include "world/services/IBuffManager.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/TaskProgressBar.h"

namespace Dunmarrow::Tasks {

float ContinuousTask::TaskDuration() const { return taskData ? taskData->taskDuration : 0.0f; }

void ContinuousTask::OnEnable() {
  BaseTask::OnEnable();
  isComplete_ = false;
  timer_ = 0;
  HideProgressBar();
}

void ContinuousTask::StartTask() {
  isComplete_ = false;
  timer_ = 0;
  HideProgressBar();
}

// The speed multipliers stack: a 0.02 second frame with a skill factor of 1.5 and a buff factor of
// 2 counts as 0.06 seconds.
float ContinuousTask::ScaledStep() const {
  float step = engine::Time::deltaTime();
  if (auto* skills = Skills::SkillController::Instance(); skills && associatedSkill)
    step *= skills->GetTaskSpeedMultiplier(associatedSkill);
  step *= Services::IBuffManager::Get().TaskSpeedMultiplier();
  return step;
}

void ContinuousTask::OnArrival(Tasks::TaskWorker* hero) {
  // A finished task never pays out twice.
  if (isComplete_) return;
  if (ShouldInstantComplete()) {
    Complete(hero);
    return;
  }
  if (hero) {
    const std::string state = AnimationName();
    if (engine::Animator* a = hero->Animator(); a && !state.empty()) a->Play(state);
    hero->PlaySecondaryAnimation(state);
  }
  ShowProgressBar();
}

void ContinuousTask::Tick(Tasks::TaskWorker* hero) {
  if (isComplete_) return;
  timer_ += ScaledStep();
  UpdateProgressBar();
  // With a duration of 0, as when there is no task data, the first tick completes the task.
  if (timer_ >= TaskDuration()) Complete(hero);
}

void ContinuousTask::OnInterrupt(Tasks::TaskWorker* hero) {
  if (hero) Utilities::AnimatorUtils::SetTriggerAndReset(hero, hero->Animator(), InterruptTriggerName());
  HideProgressBar();
}

// Drops and experience come before NotifyCompleted because its listeners may remove the task.
void ContinuousTask::Complete(Tasks::TaskWorker* hero) {
  if (hero) Utilities::AnimatorUtils::SetTriggerAndReset(hero, hero->Animator(), CompletionTriggerName());
  isComplete_ = true;
  HideProgressBar();
  GenerateDrops();
  GrantCompletionXP();
  OnTaskCompleted(hero);
  NotifyCompleted();
}

engine::GameObject* ContinuousTask::ProgressBarTarget() const {
  if (engine::GameObject* o = progressBarObject.get()) return o;
  if (TaskProgressBar* bar = progressBar.get()) return bar->gameObject();
  return nullptr;
}

void ContinuousTask::ShowProgressBar() {
  TaskProgressBar* bar = progressBar.get();
  if (!bar) return;
  bar->setFillAmount(1);
  if (engine::GameObject* o = ProgressBarTarget()) o->SetActive(true);
}

void ContinuousTask::HideProgressBar() {
  if (!progressBar) return;
  if (engine::GameObject* o = ProgressBarTarget()) o->SetActive(false);
}

void ContinuousTask::UpdateProgressBar() {
  TaskProgressBar* bar = progressBar.get();
  const float duration = TaskDuration();
  if (!bar || !(duration > 0)) return;
  // The bar drains from full: 1 second into a duration of 4 shows 0.75. The clamp catches a last
  // step that overshoots, and the check above avoids dividing by zero.
  bar->setFillAmount(std::clamp((duration - timer_) / duration, 0.0f, 1.0f));
}

}  // namespace Dunmarrow::Tasks
