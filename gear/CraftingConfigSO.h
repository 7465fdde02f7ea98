#pragma once
#include <vector>

#include "engine/content/Asset.h"

namespace Dunmarrow::Gear {

// The forge's tuning (content type "CraftingConfigSO", one asset under "Gear").
class CraftingConfigSO : public engine::Asset {
 public:
  int craftHistoryLimit = 10;
  bool enableSmartSlotProtection = true;
  float recentSlotPenalty = 0.25f;
  int recentWindow = 4;
  bool enableLevelScaling = false;
  std::vector<int> baselineXpPerCoreTier{2, 3, 5, 8, 13, 21, 34, 55};
  int xpPerRarityStepAbove = 3;
  bool useRolledRarityXp = false;
  float xpForFirstLevel = 10;
  float xpLevelMultiplier = 1.25f;

  // Experience needed to leave level L.
  float XpNeeded(int level) const;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Gear
