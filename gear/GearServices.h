#pragma once

namespace Dunmarrow::Gear {

// Places the forge's managers in the main scene: the equipment (before the default order, so
// the crafting service finds it), the crafting service with the game's tuning, salvage and the
// starter-weapon reward.
class GearServices {
 public:
  static void Create();
};

}  // namespace Dunmarrow::Gear
