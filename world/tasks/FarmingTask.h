#pragma once
#include <vector>

#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskWorker.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Dunmarrow::Tasks {

// A farm plot: the hero waters it ("Water") while the crop grows through four stages; the
// harvested bed is left standing when the task list removes it.
class FarmingTask : public ContinuousTask {
 public:
  FarmingTask() { staysAsScenery_ = true; }

  engine::Ref<engine::GameObject> wateringPoint;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;     // the plant
  engine::Ref<engine::SpriteRenderer> wetSpriteRenderer;  // wet soil while watered
  std::vector<const engine::Sprite*> growthStages = std::vector<const engine::Sprite*>(4, nullptr);

  engine::GameObject* Target() override;
  std::string AnimationName() const override { return "Water"; }
  std::string InterruptTriggerName() const override { return "StopWatering"; }
  void StartTask() override;
  void OnArrival(Tasks::TaskWorker* hero) override;
  void Tick(Tasks::TaskWorker* hero) override;
  void OnInterrupt(Tasks::TaskWorker* hero) override;
  void OnEnable() override;
  void OnTaskCompleted(Tasks::TaskWorker* hero) override;

  int CurrentStage() const { return currentStage_; }
  float LocalTimer() const { return localTimer_; }

 private:
  void SetPlantShown(bool shown);
  void SetWetShown(bool shown);
  bool PlantShown() const;

  float localTimer_ = 0;
  float duration_ = 0;
  int currentStage_ = 0;
};

}  // namespace Dunmarrow::Tasks
