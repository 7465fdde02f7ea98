#pragma once
#include "gear/GearItem.h"
#include "world/resources/HeroStatMapping.h"

namespace Dunmarrow::Gear {
class CraftingService;
}

namespace Dunmarrow::Gear::UI {

// One number for how much better a piece is than the one equipped in its slot: the per-stat
// value gains, each weighted by the comparison scale of that hero stat.
class UpgradeEvaluator {
 public:
  // A score above this makes a piece an upgrade.
  static constexpr float UpgradeMargin = 1e-4f;

  static float ComputeUpgradeScore(const CraftingService* crafting, const GearItem* candidate, const GearItem* current);
  static bool IsPotentialUpgrade(const CraftingService* crafting, const GearItem* candidate, const GearItem* current);
  static float ComputeAbsoluteScore(const CraftingService* crafting, const GearItem* item);
  // The scale of a hero stat: its first stat definition's comparison scale (at least 0), else 1.
  static float ScaleFor(const CraftingService* crafting, Hero::HeroStatMapping mapping);
};

}  // namespace Dunmarrow::Gear::UI
