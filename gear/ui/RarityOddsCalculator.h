#pragma once
#include <utility>
#include <vector>

namespace Dunmarrow::Gear {
class CoreSO;
class RaritySO;
}  // namespace Dunmarrow::Gear

namespace Dunmarrow::Gear::UI {

// The weight of every rarity for one core at the smith's current level, lowest tier first;
// the same weighting the crafting roll applies.
class RarityOddsCalculator {
 public:
  using WeightInfo = std::vector<std::pair<const RaritySO*, float>>;
  static WeightInfo BuildRarityWeightInfo(const CoreSO* core);
};

}  // namespace Dunmarrow::Gear::UI
