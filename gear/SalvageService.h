#pragma once
#include "foundation/utilities/Singleton.h"
#include "gear/GearItem.h"

namespace Dunmarrow::Gear {

// Turns a crafted piece the player does not keep into its core's salvage drops.
class SalvageService : public Utilities::Singleton<SalvageService> {
 public:
  // The number of drop entries added; 0 when nothing was salvaged. `isAuto` is the caller's
  // note (a slot change or the craft-until-upgrade loop) and changes nothing.
  int Salvage(const GearItem* item, bool isAuto);
};

}  // namespace Dunmarrow::Gear
