#pragma once
#include <vector>

#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskWorker.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Dunmarrow::Hero {
class HeroAudio;
}

namespace Dunmarrow::Tasks {

// A chest: the hero loots it ("Loot"); its lid opens over the last playbackWindowSeconds of
// the work. The opened chest is left standing when the task list removes it.
class OpenChestTask : public ContinuousTask {
 public:
  OpenChestTask() { staysAsScenery_ = true; }

  engine::Ref<engine::GameObject> openPoint;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<const engine::Sprite*> openStages = std::vector<const engine::Sprite*>(5, nullptr);
  float playbackWindowSeconds = 0.5f;

  engine::GameObject* Target() override;
  std::string AnimationName() const override { return "Loot"; }
  std::string InterruptTriggerName() const override { return "StopLooting"; }
  void StartTask() override;
  void OnArrival(Tasks::TaskWorker* hero) override;
  void Tick(Tasks::TaskWorker* hero) override;
  void OnInterrupt(Tasks::TaskWorker* hero) override;
  void OnEnable() override;
  void OnTaskCompleted(Tasks::TaskWorker* hero) override;

  int CurrentFrameIndex() const { return currentFrameIndex_; }
  bool PlayedOpenSfx() const { return playedOpenSfx_; }

 private:
  void ShowClosed();
  void PlayOpenSound(Tasks::TaskWorker* hero);

  float localTimer_ = 0;
  float duration_ = 0;
  int currentFrameIndex_ = -1;
  const engine::Sprite* initialClosedSprite_ = nullptr;
  bool playedOpenSfx_ = false;
};

}  // namespace Dunmarrow::Tasks
