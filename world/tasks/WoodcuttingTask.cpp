/*
 * Picks the stump sprite for a cut tree from its single sprite and its options.
 */
#include "world/tasks/WoodcuttingTask.h"

#include "world/tasks/DepletedSpritePicker.h"

namespace Dunmarrow::Tasks {

const engine::Sprite* WoodcuttingTask::PickLeftoverSprite() const {
  return DepletedSpritePicker::Pick(stumpSprite, stumpSpriteOptions);
}

}  // namespace Dunmarrow::Tasks
