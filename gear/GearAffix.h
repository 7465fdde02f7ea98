#pragma once

namespace Dunmarrow::Gear {

class StatDefSO;

// One rolled stat of a piece, in the stat's own unit.
struct GearAffix {
  const StatDefSO* stat = nullptr;
  float value = 0;
};

}  // namespace Dunmarrow::Gear
