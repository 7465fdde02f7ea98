/*
 * Draws a rock's worked-out picture from its single sprite and options through
 * DepletedSpritePicker.
 */
#include "world/tasks/MiningTask.h"

#include "world/tasks/DepletedSpritePicker.h"

namespace Dunmarrow::Tasks {

const engine::Sprite* MiningTask::PickLeftoverSprite() const {
  return DepletedSpritePicker::Pick(depletedSprite, depletedSpriteOptions);
}

}  // namespace Dunmarrow::Tasks
