#pragma once
#include <string>

#include "gear/GearItem.h"

namespace Dunmarrow::Gear::UI {

// The rich-text stat lines of gear: a crafted piece against the equipped one, and an equipped
// piece alone.
class GearStatTextBuilder {
 public:
  static std::string BuildCraftResultSummary(const GearItem& item, const GearItem* current);
  static std::string BuildEquippedStatsText(const GearItem* item);
};

}  // namespace Dunmarrow::Gear::UI
