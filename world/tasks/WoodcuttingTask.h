#pragma once
#include <vector>

#include "world/tasks/ContinuousTask.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Dunmarrow::Tasks {

// A tree: chopped while the hero plays "Chopping"; a stump remains, left standing when the
// task list removes it.
class WoodcuttingTask : public ContinuousTask {
 public:
  WoodcuttingTask() { staysAsScenery_ = true; }

  engine::Ref<engine::GameObject> cuttingPoint;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  const engine::Sprite* stumpSprite = nullptr;
  std::vector<const engine::Sprite*> stumpSpriteOptions;

  engine::GameObject* Target() override;
  std::string AnimationName() const override { return "Chopping"; }
  std::string InterruptTriggerName() const override { return "StopChopping"; }
  void StartTask() override;
  void Tick(Hero::HeroBase* hero) override;
  void OnEnable() override;
  void OnTaskCompleted(Hero::HeroBase* hero) override;

  bool SpawnedStump() const { return spawnedStump_; }

 private:
  void Fell();

  const engine::Sprite* originalSprite_ = nullptr;
  bool spawnedStump_ = false;
};

}  // namespace Dunmarrow::Tasks
