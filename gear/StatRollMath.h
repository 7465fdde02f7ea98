#pragma once

namespace Dunmarrow::Gear {

class RaritySO;
class StatDefSO;

// Affix values to stored qualities and back; the same maths the save migrations apply.
class StatRollMath {
 public:
  // The value's linear position in the stat's range, 0..1; a value on the rarity's floor gives
  // the floor fraction exactly.
  static double ToNormalizedQuantileLinear(const StatDefSO* def, float observedValue, const RaritySO* rarityForFloor);
  // The inverse: the value at a stored quality, raised to the rarity floor.
  static float FromNormalizedQuantileLinear(const StatDefSO* def, double quality, const RaritySO* rarityForFloor);
  // The lowest value a rarity rolls of the stat (minRoll without a rarity).
  static float RarityFloorValue(const StatDefSO* def, const RaritySO* rarity);
  static bool Approximately(float a, float b, const StatDefSO* def);
};

}  // namespace Dunmarrow::Gear
