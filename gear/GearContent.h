#pragma once
#include <vector>

namespace Dunmarrow::Gear {

class CoreSO;
class CraftingConfigSO;
class RaritySO;
class StatDefSO;

// The gear content types and the forge's lookups of them.
class GearContent {
 public:
  // Registers "CoreSO", "RaritySO", "StatDefSO" and "CraftingConfigSO"; safe to call again.
  static void RegisterContentTypes();

  // Every asset of the type, in the asset cache's order.
  static const std::vector<RaritySO*>& Rarities();
  static const std::vector<StatDefSO*>& Stats();
  static const std::vector<CoreSO*>& Cores();
  // Rarities and cores by ascending tier (equal tiers keep the cache order).
  static std::vector<RaritySO*> RaritiesByTier();
  static std::vector<CoreSO*> CoresByTier();
  // The first crafting configuration, or null.
  static CraftingConfigSO* Config();
};

}  // namespace Dunmarrow::Gear
