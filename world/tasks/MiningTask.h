#pragma once
#include <vector>

#include "world/tasks/LeftoverSceneryTask.h"

namespace Dunmarrow::Tasks {

// A rock: mined while the hero plays "Mining"; a depleted rock remains, left standing when
// the task list removes it.
class MiningTask : public LeftoverSceneryTask {
 public:
  engine::Ref<engine::GameObject> miningPoint;
  const engine::Sprite* depletedSprite = nullptr;
  std::vector<const engine::Sprite*> depletedSpriteOptions;

  std::string AnimationName() const override { return "Mining"; }
  std::string InterruptTriggerName() const override { return "StopMining"; }

  bool IsDepleted() const { return LeftStanding(); }

 protected:
  engine::GameObject* WorkPoint() const override { return miningPoint.get(); }
  const engine::Sprite* PickLeftoverSprite() const override;
};

}  // namespace Dunmarrow::Tasks
