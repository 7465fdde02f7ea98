/*
 * Computes a weight for each rarity under one core: the core's base weight times the rarity's
 * global multiplier, plus a bonus per mastery level if the crafting config enables it. Without a
 * save the level counts as 0, and without a crafting service there is no bonus. The results are
 * raw weights that are not scaled to a common sum.
 */
#include "gear/ui/RarityOddsCalculator.h"

#include <algorithm>

#include "foundation/core/Oracle.h"
#include "gear/CoreSO.h"
#include "gear/CraftingConfigSO.h"
#include "gear/CraftingService.h"
#include "gear/GearContent.h"
#include "gear/RaritySO.h"

namespace Dunmarrow::Gear::UI {

RarityOddsCalculator::WeightInfo RarityOddsCalculator::BuildRarityWeightInfo(const CoreSO* core) {
  std::vector<const RaritySO*> rarities(GearContent::Rarities().begin(), GearContent::Rarities().end());
  std::stable_sort(rarities.begin(), rarities.end(), [](const RaritySO* a, const RaritySO* b) {
    const int ta = a ? a->tierIndex : 0, tb = b ? b->tierIndex : 0;
    return ta < tb;
  });
  const CraftingService* crafting = CraftingService::Instance();
  const CraftingConfigSO* config = crafting ? crafting->Config() : nullptr;
  int level = 0;
  if (Harrowick::Oracle::oracle) level = std::max(0, Harrowick::Oracle::oracle->saveData.CraftingMasteryLevel);
  WeightInfo out;
  out.reserve(rarities.size());
  for (const RaritySO* r : rarities) {
    float w = 0;
    // A null rarity or core still gets an entry, with weight 0.
    if (r && core) {
      const float base = core->GetRarityWeight(r) * r->globalWeightMultiplier;
      const float bonus = config && config->enableLevelScaling ? core->GetRarityWeightPerLevel(r) * level : 0.0f;
      // Base weight 10 times 0.5 plus 0.2 per level at level 20 gives 5 + 4 = 9. Negative sums
      // become 0.
      w = std::max(0.0f, base + bonus);
    }
    out.emplace_back(r, w);
  }
  return out;
}

}  // namespace Dunmarrow::Gear::UI
