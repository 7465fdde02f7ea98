#pragma once
#include <cstdint>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Math.h"
#include "foundation/utilities/WeightedValue.h"

namespace Dunmarrow::Upgrades {

// The cauldron's tuning (content type "CauldronConfig"): tasting speed, the tier tables of the
// cards, the twelve outcome weights by Eva's level and the colours of the odds chart.
// A missing field keeps the default below; the weights have none and start at 0.
class CauldronConfig : public engine::Asset {
 public:
  using WeightedValue = Utilities::WeightedValue;

  float rollsPerSecond = 10;
  float stewPerRoll = 1;
  std::vector<int32_t> resourceTierThresholds{1, 5, 20, 50, 100, 200, 350, 500};
  std::vector<int32_t> buffTierThresholds{1, 3, 10, 25, 50, 100, 200, 300};
  std::vector<float> resourcePowerBonusPerTier{10, 25, 50, 75, 120, 180, 250, 400};
  std::vector<float> buffCooldownReductionPerTier{5, 10, 15, 25, 40, 60, 80, 100};
  std::vector<float> buffPowerBonusPerTier{0, 0, 5, 10, 15, 20, 25, 30};

  WeightedValue weightNothing;
  WeightedValue weightBuffCard;
  WeightedValue weightLowestCountCard;
  WeightedValue weightEvasBlessingX2;
  WeightedValue weightVastSurgeX10;
  WeightedValue weightInfinity;
  WeightedValue weightAWFarming;
  WeightedValue weightAWFishing;
  WeightedValue weightAWMining;
  WeightedValue weightAWWoodcutting;
  WeightedValue weightAWCombat;
  WeightedValue weightAWLooting;

  engine::Color sliceNothing{0.3f, 0.3f, 0.3f, 1};
  engine::Color sliceBuff{0.9f, 0.7f, 0.2f, 1};
  engine::Color sliceLowest{0.6f, 0.9f, 0.3f, 1};
  engine::Color sliceEvas{0.8f, 0.4f, 1, 1};
  engine::Color sliceVast{1, 0.3f, 0.3f, 1};
  engine::Color sliceAWFarming{0.2f, 0.7f, 1, 1};
  engine::Color sliceAWFishing{0.2f, 0.55f, 0.95f, 1};
  engine::Color sliceAWMining{0.15f, 0.4f, 0.85f, 1};
  engine::Color sliceAWWoodcutting{0.1f, 0.3f, 0.75f, 1};
  engine::Color sliceAWCombat{0.05f, 0.2f, 0.65f, 1};
  engine::Color sliceAWLooting{0.12f, 0.65f, 0.85f, 1};
  engine::Color sliceInfinity{0.95f, 0.95f, 0.95f, 1};

  // Reads the fields above; a weight is {"baseWeight": b, "weightPerLevel": p}, a colour
  // [r, g, b, a] (0..1) or "#RRGGBB".
  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Upgrades
