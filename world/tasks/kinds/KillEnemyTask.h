#pragma once
#include "engine/core/Event.h"
#include "world/tasks/BaseTask.h"

namespace Dunmarrow {
class HealthBase;
}

namespace Dunmarrow::Tasks {

// The task list's stand-in for an enemy it takes in: done when the enemy dies. The fight
// itself is the hero's combat; the enemy's own death pays its drops and experience.
class KillEnemyTask : public BaseTask {
 public:
  engine::Ref<engine::GameObject> target;  // the enemy (set by the task list)

  engine::GameObject* Target() override { return target.get(); }
  bool IsComplete() const override;
  void StartTask() override;
  void OnDestroy() override;

  HealthBase* Health() const { return health_.get(); }

 private:
  void StopListening();
  void Finish();

  engine::Ref<HealthBase> health_;
  engine::EventToken deathToken_ = 0;
  bool complete_ = false;
};

}  // namespace Dunmarrow::Tasks
