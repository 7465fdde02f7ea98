/*
 * Reads the forge's tuning from JSON and turns a level into its experience cost.
 */
#include "gear/CraftingConfigSO.h"

#include <algorithm>
#include <cmath>

#include "gear/GearJson.h"

namespace Dunmarrow::Gear {

// With the defaults 10 and 1.25, level 1 costs 10 and level 2 costs 10 * 2^1.25, about 23.8.
// Levels below 1 are priced as level 1.
float CraftingConfigSO::XpNeeded(int level) const {
  return xpForFirstLevel * std::pow(static_cast<float>(std::max(1, level)), xpLevelMultiplier);
}

bool CraftingConfigSO::Load(const nlohmann::json& j, std::string& error) {
  // Reading stops at the first bad field; those before it are already stored.
  return GearJson::Int(j, "craftHistoryLimit", craftHistoryLimit, error) &&
         GearJson::Bool(j, "enableSmartSlotProtection", enableSmartSlotProtection, error) &&
         GearJson::Float(j, "recentSlotPenalty", recentSlotPenalty, error) &&
         GearJson::Int(j, "recentWindow", recentWindow, error) &&
         GearJson::Bool(j, "enableLevelScaling", enableLevelScaling, error) &&
         GearJson::Ints(j, "baselineXpPerCoreTier", baselineXpPerCoreTier, error) &&
         GearJson::Int(j, "xpPerRarityStepAbove", xpPerRarityStepAbove, error) &&
         GearJson::Bool(j, "useRolledRarityXp", useRolledRarityXp, error) &&
         GearJson::Float(j, "xpForFirstLevel", xpForFirstLevel, error) &&
         GearJson::Float(j, "xpLevelMultiplier", xpLevelMultiplier, error);
}

}  // namespace Dunmarrow::Gear
