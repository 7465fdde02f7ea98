/*
 * Unpacks a stat's roll range and a rarity's floor percentage and passes them to GearStatMath,
 * which does the arithmetic. Without a stat there is no range, so the conversions give 0.
 */
#include "gear/StatRollMath.h"

#include <cmath>

#include "foundation/save/migrations/GearStatMath.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"

namespace Dunmarrow::Gear {

using Harrowick::SaveData::Migrations::GearStatMath;

double StatRollMath::ToNormalizedQuantileLinear(const StatDefSO* def, float observedValue, const RaritySO* rarity) {
  if (!def) return 0;
  // A null floor pointer stands for no rarity, which stays distinct from a rarity whose floor is
  // 0.
  return GearStatMath::QuantileLinear(def->minRoll, def->maxRoll, observedValue, rarity ? &rarity->floorPercent : nullptr);
}

float StatRollMath::FromNormalizedQuantileLinear(const StatDefSO* def, double quality, const RaritySO* rarity) {
  if (!def) return 0;
  return GearStatMath::ValueAtQuality(def->minRoll, def->maxRoll, quality, rarity ? &rarity->floorPercent : nullptr);
}

float StatRollMath::RarityFloorValue(const StatDefSO* def, const RaritySO* rarity) {
  if (!def) return 0;
  return rarity ? GearStatMath::FloorValue(def->minRoll, def->maxRoll, rarity->floorPercent) : def->minRoll;
}

bool StatRollMath::Approximately(float a, float b, const StatDefSO* def) {
  // Without a range there is no tolerance to derive, so only equal values match.
  if (!def) return a == b;
  return std::fabs(a - b) <= GearStatMath::RangeTolerance(def->minRoll, def->maxRoll);
}

}  // namespace Dunmarrow::Gear
