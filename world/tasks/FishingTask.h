#pragma once
#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskWorker.h"

namespace Dunmarrow::Tasks {

// A fishing spot: the hero plays "Fishing" and "CatchFish" ends it; an interruption sets no
// trigger and puts him back to "Idle". The spot goes back to its pool when removed.
class FishingTask : public ContinuousTask {
 public:
  engine::Ref<engine::GameObject> fishingPoint;

  engine::GameObject* Target() override;
  std::string AnimationName() const override { return "Fishing"; }
  std::string InterruptTriggerName() const override { return ""; }
  std::string CompletionTriggerName() const override { return "CatchFish"; }
  void OnInterrupt(Tasks::TaskWorker* hero) override;
};

}  // namespace Dunmarrow::Tasks
