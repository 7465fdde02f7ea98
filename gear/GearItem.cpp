/*
 * Sums affixes by stat address, so repeated affixes of 2 and 3 give 5.
 */
#include "gear/GearItem.h"

namespace Dunmarrow::Gear {

float GearItem::GetStatValue(const StatDefSO* stat) const {
  if (!stat) return 0;
  float sum = 0;
  for (const auto& a : affixes)
    if (a.stat == stat) sum += a.value;
  return sum;
}

}  // namespace Dunmarrow::Gear
