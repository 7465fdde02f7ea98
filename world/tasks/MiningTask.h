#pragma once
#include <vector>

#include "world/tasks/ContinuousTask.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Dunmarrow::Tasks {

// A rock: mined while the hero plays "Mining"; a depleted rock remains, left standing when
// the task list removes it.
class MiningTask : public ContinuousTask {
 public:
  MiningTask() { staysAsScenery_ = true; }

  engine::Ref<engine::GameObject> miningPoint;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  const engine::Sprite* depletedSprite = nullptr;
  std::vector<const engine::Sprite*> depletedSpriteOptions;

  engine::GameObject* Target() override;
  std::string AnimationName() const override { return "Mining"; }
  std::string InterruptTriggerName() const override { return "StopMining"; }
  void StartTask() override;
  void Tick(Hero::HeroBase* hero) override;
  void OnEnable() override;
  void OnTaskCompleted(Hero::HeroBase* hero) override;

  bool IsDepleted() const { return isDepleted_; }

 private:
  void Deplete();

  const engine::Sprite* originalSprite_ = nullptr;
  bool isDepleted_ = false;
};

}  // namespace Dunmarrow::Tasks
