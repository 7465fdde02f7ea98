#pragma once
#include <vector>

#include "world/tasks/LeftoverSceneryTask.h"

namespace Dunmarrow::Tasks {

// A tree: chopped while the hero plays "Chopping"; a stump remains, left standing when the
// task list removes it.
class WoodcuttingTask : public LeftoverSceneryTask {
 public:
  engine::Ref<engine::GameObject> cuttingPoint;
  const engine::Sprite* stumpSprite = nullptr;
  std::vector<const engine::Sprite*> stumpSpriteOptions;

  std::string AnimationName() const override { return "Chopping"; }
  std::string InterruptTriggerName() const override { return "StopChopping"; }

  bool SpawnedStump() const { return LeftStanding(); }

 protected:
  engine::GameObject* WorkPoint() const override { return cuttingPoint.get(); }
  const engine::Sprite* PickLeftoverSprite() const override;
};

}  // namespace Dunmarrow::Tasks
