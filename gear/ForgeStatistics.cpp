/*
 * Updates the counters, roll records and best scores in the save's forge record as pieces are paid
 * for, crafted and salvaged. It keeps no state of its own: each public recording rule fetches the
 * live record through Current and returns when there is none. Scores come from UpgradeEvaluator;
 * those relative to the equipped piece and the absolute ones go to separate tables.
 * CraftsSinceLastUpgrade carries over from craft to craft, so RecordCraft has to run once per
 * piece.
 */
#include "gear/ForgeStatistics.h"

#include <algorithm>

#include "foundation/core/Oracle.h"
#include "foundation/save/migrations/GearStatMath.h"
#include "gear/CoreSO.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"
#include "gear/ui/UpgradeEvaluator.h"
#include "world/resources/Resource.h"

namespace Dunmarrow::Gear {

using Harrowick::SaveData::Migrations::GearStatMath;
using UI::UpgradeEvaluator;

namespace {
// Used as a map key inside the save, so changing the text would split new counts from those
// already stored.
constexpr const char* kNull = "(null)";
}

// The pointer leads into the save data itself, so writes land there directly. Fetch it anew for
// each rule, since a load may replace the record.
ForgeStatistics::ForgeStats* ForgeStatistics::Current() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root || !root->loaded || !root->saveData.Forge) return nullptr;
  return &*root->saveData.Forge;
}

std::string ForgeStatistics::CoreKey(const CoreSO* core) { return core ? core->name : kNull; }
std::string ForgeStatistics::RarityKey(const RaritySO* rarity) { return rarity ? rarity->name : kNull; }
std::string ForgeStatistics::SlotKey(const std::string& slot) { return GearStatMath::IsBlank(slot) ? kNull : slot; }
std::string ForgeStatistics::StatKey(const StatDefSO* stat) { return stat ? stat->Key() : kNull; }

// The first value for a key is taken even if it is zero or negative. Writing the test as !(value >
// stored) also turns away a NaN once a value is stored, which value <= stored would let through.
bool ForgeStatistics::KeepBest(std::optional<std::map<std::string, float>>& map, const std::string& key, float value) {
  if (!map) map.emplace();
  auto [it, inserted] = map->try_emplace(key, value);
  if (inserted) return true;
  if (!(value > it->second)) return false;
  it->second = value;
  return true;
}

// Starts from the first value seen. An entry created at 0 could never be beaten by RecordCraft's
// scores, which are floored at 0.
bool ForgeStatistics::KeepLowest(std::optional<std::map<std::string, float>>& map, const std::string& key, float value) {
  if (!map) map.emplace();
  auto [it, inserted] = map->try_emplace(key, value);
  if (inserted) return true;
  if (!(value < it->second)) return false;
  it->second = value;
  return true;
}

void ForgeStatistics::RecordSpend(const CoreSO* core, const Upgrades::Resource* ingot, int ingotCost,
                                  const Upgrades::Resource* coreResource, int coreCost) {
  ForgeStats* f = Current();
  if (!f) return;
  // Each cost is booked twice, by resource name and by core. With 20 ingots and 1 core, 20 goes to
  // the ingot's name and IngotsSpentByCore, 1 to the core resource's name and CoresSpentByCore.
  At(f->ResourcesSpent, ingot ? ingot->name : kNull) += ingotCost;
  At(f->ResourcesSpent, coreResource ? coreResource->name : kNull) += coreCost;
  At(f->CoresSpentByCore, CoreKey(core)) += coreCost;
  At(f->IngotsSpentByCore, CoreKey(core)) += ingotCost;
}

void ForgeStatistics::RecordAbsolute(ForgeStats& f, const std::string& slot, const std::string& core,
                                     const std::string& rarity, float a) {
  KeepBest(f.BestAbsolutePieceScoreBySlot, slot, a);
  // The slot changes only when the score was taken, so the two stay paired. Weapon 40, Boots 55,
  // then Chest 55 leaves Boots with 55.
  if (KeepBest(f.BestAbsolutePieceScoreByCore, core, a)) At(f.BestAbsolutePieceSlotByCore, core) = slot;
  if (KeepBest(f.BestAbsolutePieceScoreByRarity, rarity, a)) At(f.BestAbsolutePieceSlotByRarity, rarity) = slot;
  // When a stored score was not beaten, nothing above touches the slot tables, so missing ones are
  // created here.
  if (!f.BestAbsolutePieceSlotByCore) f.BestAbsolutePieceSlotByCore.emplace();
  if (!f.BestAbsolutePieceSlotByRarity) f.BestAbsolutePieceSlotByRarity.emplace();
}

void ForgeStatistics::RecordCraft(const CraftingService* crafting, const GearItem& piece, const GearItem* equipped) {
  ForgeStats* f = Current();
  if (!f) return;
  const std::string core = CoreKey(piece.core), rarity = RarityKey(piece.rarity), slot = SlotKey(piece.slot);
  f->TotalCrafts += 1;
  // Counted before the upgrade test, so the craft that brings the upgrade belongs to its own
  // interval: two misses and a hit make 3.
  f->CraftsSinceLastUpgrade += 1;
  At(f->CraftsByCore, core) += 1;
  At(f->CraftsByRarity, rarity) += 1;
  At(f->CraftsBySlot, slot) += 1;
  At(f->CraftsBySlotTotals, slot) += 1;
  // The inner At yields the core's own map, creating it if needed; the outer one yields the count
  // within it.
  At(At(f->RarityCountsByCore, core), rarity) += 1;
  At(At(f->SlotCountsByCore, core), slot) += 1;
  // Counts affixes without a stat too, which the loop below skips.
  At(f->AffixCountDistribution, static_cast<int32_t>(piece.affixes.size())) += 1;

  const float threshold = std::clamp(f->HighRollTopPercentThreshold, 0.0f, 1.0f);
  for (const auto& a : piece.affixes) {
    if (!a.stat) continue;
    const std::string stat = StatKey(a.stat);
    At(f->StatRolls, stat).Record(a.value);
    At(At(f->StatRollsByRarity, rarity), stat).Record(a.value);
    At(At(f->StatRollsBySlot, slot), stat).Record(a.value);
    // The threshold is a fraction of the way from minRoll to maxRoll, whatever the rarity. With a
    // range of 10 to 20 and 0.75 the bar is 17.5, and a roll equal to it counts.
    if (a.value >= a.stat->minRoll + (a.stat->maxRoll - a.stat->minRoll) * threshold) At(f->HighRollsByStat, stat) += 1;
    At(f->CumulativeStatTotalsByStat, stat) += a.value;
    KeepBest(f->HighestRollByStat, stat, a.value);
  }

  // Pass the piece worn before the new one is put on; otherwise the piece would be compared with
  // itself.
  const float score = UpgradeEvaluator::ComputeUpgradeScore(crafting, &piece, equipped);
  At(f->UpgradeScoreDeltaBySlot, slot).Record(score);
  // A piece for an empty slot counts as an upgrade whatever its score; otherwise the score must
  // exceed the margin, not just reach it.
  if (!equipped || score > UpgradeEvaluator::UpgradeMargin) {
    At(f->UpgradesBySlot, slot) += 1;
    At(f->UpgradesByRarity, rarity) += 1;
    f->TotalUpgradeEvents += 1;
    // Intervals of 3 and 5 crafts give a sum of 8, a maximum of 5 and an average of 4. The event
    // count was just raised, so the division has a nonzero divisor, and the interval is reset only
    // after its last use.
    f->CumulativeCraftsBetweenUpgrades += f->CraftsSinceLastUpgrade;
    f->MaxCraftsBetweenUpgrades = std::max(f->MaxCraftsBetweenUpgrades, f->CraftsSinceLastUpgrade);
    f->AverageCraftsPerUpgrade =
        static_cast<float>(f->CumulativeCraftsBetweenUpgrades) / static_cast<float>(f->TotalUpgradeEvents);
    f->CraftsSinceLastUpgrade = 0;
  }
  // Worse pieces enter the tables below as 0, while the delta record above keeps the negative
  // score.
  const float s = std::max(0.0f, score);
  KeepBest(f->BestPieceScoreBySlot, slot, s);
  KeepBest(f->BestPieceScoreByCore, core, s);
  // Fed by crafts alone, whereas BestPieceScoreByCore is also raised by RecordSalvage.
  KeepBest(f->MaxPieceScoreByCore, core, s);
  KeepBest(f->BestPieceScoreByRarity, rarity, s);
  KeepLowest(f->MinPieceScoreByCore, core, s);
  RecordAbsolute(*f, slot, core, rarity, UpgradeEvaluator::ComputeAbsoluteScore(crafting, &piece));
}

void ForgeStatistics::RecordSmith(const CoreSO* core, const RaritySO* rolled, double g, int levelBefore, int levelAfter,
                                  float xpAfter) {
  ForgeStats* f = Current();
  if (!f) return;
  // Level and experience are overwritten with the latest state; the fields after them accumulate.
  // Going from level 4 to 6 adds 2 level-ups.
  f->IvanLevelAtCraft = levelAfter;
  f->IvanXpAtCraft = xpAfter;
  f->IvanLevelUpsFromCrafts += std::max(0, levelAfter - levelBefore);
  f->IvanXpGainedTotal += g;
  At(f->IvanXpByCore, CoreKey(core)) += g;
  At(f->IvanXpByRarity, RarityKey(rolled)) += g;
}

void ForgeStatistics::RecordSalvageYield(const Upgrades::Resource* resource, int count) {
  ForgeStats* f = Current();
  // A null resource is dropped here, not filed under "(null)" as in RecordSpend.
  if (!f || !resource) return;
  At(f->ResourcesGainedFromSalvage, resource->name) += count;
  At(f->SalvageYieldPerResource, resource->name).Record(count);
}

void ForgeStatistics::RecordSalvage(const CraftingService* crafting, const EquipmentController* equipment,
                                    const GearItem& piece, int entries) {
  ForgeStats* f = Current();
  if (!f) return;
  const std::string core = CoreKey(piece.core), rarity = RarityKey(piece.rarity), slot = SlotKey(piece.slot);
  f->TotalSalvaged += 1;
  f->SalvageItems += 1;
  f->SalvageEntries += entries;
  At(f->SalvagesByRarity, rarity) += 1;
  At(f->SalvagesByCore, core) += 1;
  // A blank slot is left out of this table, though the score tables below file it under "(null)".
  if (!GearStatMath::IsBlank(piece.slot)) At(f->SalvagesBySlot, piece.slot) += 1;
  // The counts above stand without a crafting service; only the scores need one.
  if (!crafting) return;
  GearItemPtr equipped = equipment && !GearStatMath::IsBlank(piece.slot) ? equipment->GetEquipped(piece.slot) : nullptr;
  // Scored against what is equipped now, which may differ from the piece worn when this one was
  // crafted, so a salvage can still raise a best.
  const float s = std::max(0.0f, UpgradeEvaluator::ComputeUpgradeScore(crafting, &piece, equipped.get()));
  KeepBest(f->BestPieceScoreBySlot, slot, s);
  KeepBest(f->BestPieceScoreByCore, core, s);
  KeepBest(f->BestPieceScoreByRarity, rarity, s);
  RecordAbsolute(*f, slot, core, rarity, UpgradeEvaluator::ComputeAbsoluteScore(crafting, &piece));
}

}  // namespace Dunmarrow::Gear
