/*
 * Scores a piece against the equipped one by summing, for each hero stat, the value difference
 * times the scale of that stat. Candidate values go in as positive and equipped values as
 * negative, so a stat found on only one side needs no special case. The upgrade test and the
 * absolute score both reuse this sum.
 */
#include "gear/ui/UpgradeEvaluator.h"

#include <algorithm>
#include <utility>

#include "gear/CraftingService.h"
#include "gear/StatDefSO.h"

namespace Dunmarrow::Gear::UI {

using Hero::HeroStatMapping;

float UpgradeEvaluator::ScaleFor(const CraftingService* crafting, HeroStatMapping mapping) {
  if (crafting)
    if (const StatDefSO* def = crafting->GetStatByMapping(mapping)) return std::max(0.0f, def->ComparisonScale());
  return 1.0f;
}

float UpgradeEvaluator::ComputeUpgradeScore(const CraftingService* crafting, const GearItem* candidate,
                                            const GearItem* current) {
  // Mappings in the order first met: the candidate's, then those only on the equipped piece.
  std::pair<HeroStatMapping, float> deltas[16];
  int n = 0;
  // Merges values by mapping: candidate 12 and equipped 10 on one stat leave a single delta of 2,
  // which at scale 1.5 adds 3 to the score.
  auto add = [&](HeroStatMapping m, float v) {
    for (int i = 0; i < n; ++i)
      if (deltas[i].first == m) {
        deltas[i].second += v;
        return;
      }
    if (n < 16) deltas[n++] = {m, v};
  };
  if (candidate)
    for (const auto& a : candidate->affixes)
      if (a.stat) add(a.stat->heroMapping, a.value);
  if (current)
    for (const auto& a : current->affixes)
      if (a.stat) add(a.stat->heroMapping, -a.value);
  float score = 0;
  for (int i = 0; i < n; ++i) score += deltas[i].second * ScaleFor(crafting, deltas[i].first);
  return score;
}

bool UpgradeEvaluator::IsPotentialUpgrade(const CraftingService* crafting, const GearItem* candidate,
                                          const GearItem* current) {
  // The comparison is strict, so a piece equal to the equipped one scores 0 and is no upgrade.
  return candidate && ComputeUpgradeScore(crafting, candidate, current) > UpgradeMargin;
}

float UpgradeEvaluator::ComputeAbsoluteScore(const CraftingService* crafting, const GearItem* item) {
  if (!item) return 0;
  return ComputeUpgradeScore(crafting, item, nullptr);
}

}  // namespace Dunmarrow::Gear::UI
