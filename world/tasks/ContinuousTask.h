#pragma once
#include <string>

#include "engine/core/Component.h"
#include "world/tasks/TaskWorker.h"
#include "world/tasks/ResourceGeneratingTask.h"

namespace Dunmarrow::Tasks {

class TaskProgressBar;

// Timed work: the actor plays the kind's animation while the timer runs up to the kind's
// duration (scaled by skill and buff task speed), with a bar that empties as the work
// proceeds. An interrupted task keeps its progress.
class ContinuousTask : public ResourceGeneratingTask {
 public:
  // Optional; the object shown and hidden (else the bar's own object).
  engine::Ref<engine::GameObject> progressBarObject;
  engine::Ref<TaskProgressBar> progressBar;

  bool BlocksMovement() const override { return true; }
  bool IsComplete() const override { return isComplete_; }
  void StartTask() override;
  void OnArrival(Tasks::TaskWorker* hero) override;
  void Tick(Tasks::TaskWorker* hero) override;
  void OnInterrupt(Tasks::TaskWorker* hero) override;
  void OnEnable() override;

  // The hero animator's state while working and the triggers that end it.
  virtual std::string AnimationName() const = 0;
  virtual std::string InterruptTriggerName() const = 0;
  virtual std::string CompletionTriggerName() const { return InterruptTriggerName(); }
  // The kinds' completion hook (final look).
  virtual void OnTaskCompleted(Tasks::TaskWorker* hero) {}

  // taskData's duration, 0 without taskData.
  float TaskDuration() const;
  float Timer() const { return timer_; }

  void ShowProgressBar();
  void HideProgressBar();
  void UpdateProgressBar();

 protected:
  // Frame time times the skill's and the buffs' task speed: the step the timer advances by.
  float ScaledStep() const;
  // Trigger, drops, experience, the kind's hook, the completion event.
  void Complete(Tasks::TaskWorker* hero);

 private:
  engine::GameObject* ProgressBarTarget() const;

  bool isComplete_ = false;
  float timer_ = 0;
};

}  // namespace Dunmarrow::Tasks
