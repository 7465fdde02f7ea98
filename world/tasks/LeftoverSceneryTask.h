#pragma once
#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskWorker.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Dunmarrow::Tasks {

// A gathering task whose worked-out look stays standing as scenery (a stump, a depleted rock):
// the picture changes when the work is done and comes back when the pooled object is used again.
class LeftoverSceneryTask : public ContinuousTask {
 public:
  LeftoverSceneryTask() { staysAsScenery_ = true; }

  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  engine::GameObject* Target() override;
  void StartTask() override;
  void Tick(Tasks::TaskWorker* hero) override;
  void OnEnable() override;
  void OnTaskCompleted(Tasks::TaskWorker* hero) override;

 protected:
  // Where the hero stands to work; the object itself when none.
  virtual engine::GameObject* WorkPoint() const = 0;
  // The worked-out picture, drawn once each time the work is done; nullptr keeps the picture.
  virtual const engine::Sprite* PickLeftoverSprite() const = 0;
  bool LeftStanding() const { return leftStanding_; }

 private:
  void LeaveLeftover();

  const engine::Sprite* originalSprite_ = nullptr;
  bool leftStanding_ = false;
};

}  // namespace Dunmarrow::Tasks
