#pragma once
#include "engine/core/Component.h"
#include "world/tasks/TaskWorker.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "world/tasks/ITask.h"

namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow::Tasks {

class TaskData;
class TaskController;

// Shared base of every task object: who holds it, the completion event, experience and
// milestone effects, and removal once the main hero has left it behind.
class BaseTask : public engine::Component, public ITask {
 public:
  // Set on the object template.
  const Skills::Skill* associatedSkill = nullptr;
  const TaskData* taskData = nullptr;
  bool enableAutoRemovalWhenBehind = true;
  float autoRemovalDistanceX = 20;
  float autoRemovalIntervalSeconds = 2;

  // Raised once per completion (the task list listens and removes the task).
  engine::Event<ITask*> TaskCompleted;

  // Set by the kinds that stay on the map as scenery when they complete.
  virtual bool IsExhausted() const { return isExhausted_; }
  virtual void SetIsExhausted(bool v) { isExhausted_ = v; }

  bool BlocksMovement() const override { return false; }
  engine::GameObject* Target() override = 0;
  void StartTask() override {}
  bool IsComplete() const override = 0;
  void OnArrival(Tasks::TaskWorker* hero) override {}
  void Tick(Tasks::TaskWorker* hero) override {}
  void OnInterrupt(Tasks::TaskWorker* hero) override {}
  void OnEnable() override;
  void OnDisable() override;

  // False for no actor or while another actor holds the task; true also on a repeated claim.
  bool Claim(Tasks::TaskWorker* hero);
  // Frees the task when `hero` holds it, or when `hero` is null.
  void ReleaseClaim(Tasks::TaskWorker* hero);
  void ClearClaim();
  Tasks::TaskWorker* ClaimedBy() const;
  float LastGrantedXp() const { return lastGrantedXp_; }
  bool CompletionNotified() const { return completionNotified_; }

  // Raises TaskCompleted unless it was raised before for this use of the object.
  void NotifyCompleted();
  // The skill's instant-task milestone roll, or the instant-task buff.
  bool ShouldInstantComplete() const;
  // Experience for the completion (none for a Wisp) and the skill's Wisp milestones.
  float GrantCompletionXP();
  // Asks the task list to remove this task once the main hero is far enough ahead.
  void CheckAutoRemovalBehindHero();

  // True for the kinds the task list leaves standing (disabled) when it removes them:
  // felled trees, mined rocks, harvested plots, opened chests. Others go back to their pool.
  bool StaysAsSceneryWhenRemoved() const { return staysAsScenery_; }

 protected:
  // Set by a kind's constructor.
  bool staysAsScenery_ = false;

 private:
  engine::Routine AutoRemovalRoutine(float firstDelay, float interval);
  TaskController* FindTaskController();

  bool completionNotified_ = false;
  float lastGrantedXp_ = 0;
  engine::Ref<Tasks::TaskWorker> claimedBy_;
  engine::Ref<TaskController> cachedTaskController_;
  bool autoRemovalScheduled_ = false;
  engine::RoutineHandle autoRemoval_;
  bool isExhausted_ = false;
};

}  // namespace Dunmarrow::Tasks
