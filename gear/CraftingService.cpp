/*
 * Takes payment for a piece of gear, rolls it and awards experience for it. Craft runs the
 * sequence: check and spend both costs, roll rarity and slot, then the affixes, which depend on
 * both, and finally remember the slot, grant experience and record statistics. The level kept in
 * the loaded save feeds back into later rarity rolls when level scaling is on. Awake fills the
 * lists of rarities and stats that the rolls draw from.
 */
#include "gear/CraftingService.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Random.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/migrations/GearStatMath.h"
#include "gear/CoreSO.h"
#include "gear/CraftingConfigSO.h"
#include "gear/EquipmentController.h"
#include "gear/ForgeStatistics.h"
#include "gear/GearContent.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"
#include "gear/StatRollMath.h"
#include "world/resources/ResourceManager.h"

namespace Dunmarrow::Gear {

using Harrowick::SaveData::Migrations::GearStatMath;
using Hero::HeroStatMapping;
using Upgrades::ResourceManager;

namespace {

const std::vector<std::string> kDefaultSlots{"Weapon", "Helmet", "Chest", "Boots"};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Text of nothing but whitespace comes back empty.
std::string LowerTrim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  std::string t = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Weighted walk: skip weights <= 0, take the entry when x <= w, else subtract.
template <class W>
int Walk(const std::vector<W>& weights, float x) {
  // For weights 2, 0, 3 an x of 2 picks index 0, while 2.5 leaves 0.5 and picks index 2. The last
  // positive index catches an x that rounding leaves above the final weight; -1 means no weight
  // was positive.
  int lastPositive = -1;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!(weights[i] > 0)) continue;
    lastPositive = static_cast<int>(i);
    if (x <= weights[i]) return static_cast<int>(i);
    x -= weights[i];
  }
  return lastPositive;
}

}  // namespace

void CraftingService::Awake() {
  Singleton::Awake();
  // A duplicate stops here, so it does not register itself as the service.
  if (Instance() != this) return;
  Services::ICraftingService::SetInstance(this);
  if (!equipment) equipment = EquipmentController::Instance();
  // Lists that already have entries are kept; only empty ones are filled from the content.
  if (rarities.empty())
    for (RaritySO* r : GearContent::RaritiesByTier()) rarities.push_back(r);
  if (stats.empty())
    for (StatDefSO* s : GearContent::Stats())
      if (s) stats.push_back(s);
}

void CraftingService::OnDestroy() {
  // A duplicate being destroyed must not withdraw the active service.
  if (Instance() == this) Services::ICraftingService::ClearInstance(this);
  Singleton::OnDestroy();
}

int CraftingService::GetIvanLevel() const {
  auto* root = Harrowick::Oracle::oracle;
  if (!root || !root->loaded) return 0;
  return std::max(0, root->saveData.CraftingMasteryLevel);
}

std::tuple<int, float, float> CraftingService::GetIvanXpState() const {
  auto* root = Harrowick::Oracle::oracle;
  // The required amount is 1 here and not 0, so a progress ratio can still be computed from it.
  if (!root || !root->loaded || !config) return {0, 0.0f, 1.0f};
  const int level = std::max(1, root->saveData.CraftingMasteryLevel);
  return {level, root->saveData.CraftingMasteryXP, config->XpNeeded(level)};
}

const StatDefSO* CraftingService::GetStatByMapping(HeroStatMapping mapping) const {
  for (const StatDefSO* s : stats)
    if (s && s->heroMapping == mapping) return s;
  return nullptr;
}

// Returns null when an argument is unusable or the stock is short, and in those cases nothing has
// been spent yet.
GearItemPtr CraftingService::Craft(const CoreSO* core, const std::string& selectedSlot,
                                   const std::vector<std::string>* slotWhitelist, Upgrades::Resource* coreResource,
                                   int coreCost) {
  ResourceManager* rm = ResourceManager::Instance();
  Upgrades::Resource* ingot = core ? core->requiredIngot.get() : nullptr;
  if (!core || !ingot || !rm || !coreResource || coreCost < 1) return nullptr;
  const int ingotCost = std::max(0, core->ingotCost);
  // When the core and the ingot are one resource both costs come out of the same stock.
  const double ingotNeed = ingotCost + (coreResource == ingot ? coreCost : 0);
  // If both costs use one resource, with ingotCost 3 and coreCost 2, the first test asks for 5. A
  // stock of 4 is refused although it would cover either cost alone.
  if (rm->GetAmount(ingot) < ingotNeed || rm->GetAmount(coreResource) < coreCost) return nullptr;

  bool paid = false;
  rm->BeginBatch();
  try {
    paid = rm->Spend(ingot, ingotCost) && rm->Spend(coreResource, coreCost);
  } catch (...) {
    rm->EndBatch();
    throw;
  }
  rm->EndBatch();
  if (!paid) return nullptr;
  ForgeStatistics::RecordSpend(core, ingot, ingotCost, coreResource, coreCost);

  auto piece = std::make_shared<GearItem>();
  piece->rarity = RollRarity(core);
  // A chosen slot is used as given; the whitelist and the slot weights apply only to a rolled one.
  piece->slot = GearStatMath::IsBlank(selectedSlot) ? RollSlot(core, slotWhitelist) : selectedSlot;
  piece->core = core;
  RollAffixes(*piece);
  // Comes after the slot roll, so a craft does not lower its own chances. Chosen slots count as
  // recent too.
  RegisterRecentSlot(piece->slot);
  GrantIvanExperience(core, piece->rarity);
  GearItemPtr equipped = equipment ? equipment->GetEquipped(piece->slot) : nullptr;
  ForgeStatistics::RecordCraft(this, *piece, equipped.get());
  return piece;
}

const RaritySO* CraftingService::RollRarity(const CoreSO* core) const {
  const int level = GetIvanLevel();
  const bool scaling = config && config->enableLevelScaling;
  // Kept between rolls, so a craft allocates no weight list.
  thread_local std::vector<float> weights;
  weights.clear();
  float total = 0;
  for (const RaritySO* r : rarities) {
    float w = 0;
    if (r && core) {
      const float s = scaling ? core->GetRarityWeightPerLevel(r) * level : 0.0f;
      // A core weight of 10, a multiplier of 0.5 and 0.2 per level at level 5 give 10 * 0.5 + 1 =
      // 6. A negative sum becomes 0.
      w = std::max(0.0f, core->GetRarityWeight(r) * r->globalWeightMultiplier + s);
    }
    // Null rarities also get an entry, so an index into the weights is valid for the rarities.
    weights.push_back(w);
    total += w;
  }
  auto lowest = [&]() -> const RaritySO* {
    const RaritySO* best = nullptr;
    for (const RaritySO* r : rarities)
      if (r && (!best || r->tierIndex < best->tierIndex)) best = r;
    return best;
  };
  // With no positive weight the rarity of the lowest tier is used; the result is null only if the
  // list holds no rarity.
  if (!(total > 0)) return lowest();
  const int i = Walk(weights, engine::Random::value() * total);
  return i >= 0 ? rarities[i] : lowest();
}

std::string CraftingService::RollSlot(const CoreSO* core, const std::vector<std::string>* slotWhitelist) const {
  const std::vector<std::string>& slots = equipment ? equipment->Slots() : kDefaultSlots;
  std::vector<std::string> pool = slots;
  if (slotWhitelist && !slotWhitelist->empty())
    std::erase_if(pool, [&](const std::string& s) {
      return std::find(slotWhitelist->begin(), slotWhitelist->end(), s) == slotWhitelist->end();
    });
  // Reached when the whitelist matches no slot; its comparison is case-sensitive.
  if (pool.empty()) pool = {"Weapon"};

  std::vector<float> weights(pool.size(), 1.0f);
  // Name and weight lists of different lengths are ignored as a whole. A slot the core does not
  // name keeps weight 1.
  if (core && !core->slotNames.empty() && core->slotNames.size() == core->slotWeights.size()) {
    for (size_t i = 0; i < pool.size(); ++i)
      for (size_t k = 0; k < core->slotNames.size(); ++k)
        if (GearStatMath::EqualsIgnoreCase(core->slotNames[k], pool[i])) {
          weights[i] = std::max(0.0f, core->slotWeights[k]);
          break;
        }
  }
  if (config && config->enableSmartSlotProtection && !recentSlots.empty()) {
    // The default penalty of 0.25 gives a factor of 0.75, applied once however often the slot
    // appears. With four slots of weight 1 and one of them recent, its chance falls from 25% to
    // 0.75 / 3.75 = 20%.
    const float factor = Clamp01(1.0f - config->recentSlotPenalty);
    for (size_t i = 0; i < pool.size(); ++i)
      if (std::find(recentSlots.begin(), recentSlots.end(), pool[i]) != recentSlots.end()) weights[i] *= factor;
  }
  float total = 0;
  for (float w : weights) total += w;
  // If every weight is zero, the slots are drawn without weights.
  if (!(total > 0)) return pool[engine::Random::Range(0, static_cast<int>(pool.size()))];
  const int i = Walk(weights, engine::Random::value() * total);
  return i >= 0 ? pool[i] : pool.back();
}

// Draws a position inside the rarity's band, maps it to a stat value and lifts it to the rarity's
// floor. A band from 0.4 to 0.8 with a draw of 0.5 gives position 0.6; without a band the full
// range from 0 to 1 is used.
float CraftingService::RollValue(const StatDefSO* stat, const RaritySO* rarity) const {
  if (!stat) return 0;
  float u = engine::Random::value();
  float lo = 0, hi = 1;
  if (const auto* band = stat->GetBandForRarity(rarity)) {
    if (band->hasWithinTierCurve) u = band->withinTierCurve.Evaluate(u);
    lo = band->GetClampedMin();
    hi = band->GetClampedMax();
  }
  const float p = std::min(lo, hi) + (std::max(lo, hi) - std::min(lo, hi)) * Clamp01(u);
  return std::max(stat->RemapRoll(p), StatRollMath::RarityFloorValue(stat, rarity));
}

void CraftingService::RollAffixes(GearItem& piece) const {
  if (!piece.rarity) return;
  // Even a rarity with an affixCount of 0 gets one affix.
  const int wanted = std::max(1, piece.rarity->affixCount);
  thread_local std::vector<const StatDefSO*> pool;
  pool.clear();
  const bool boots = GearStatMath::EqualsIgnoreCase(piece.slot, "Boots");
  // Movement speed can be drawn for boots alone.
  for (const StatDefSO* s : stats)
    if (s && (boots || s->heroMapping != HeroStatMapping::MoveSpeed)) pool.push_back(s);

  const std::string slot = LowerTrim(piece.slot);
  const StatDefSO* guaranteed = nullptr;
  if (slot == "boots") guaranteed = GetStatByMapping(HeroStatMapping::MoveSpeed);
  else if (slot == "chest") guaranteed = GetStatByMapping(HeroStatMapping::Defense);
  else if (slot == "helmet") guaranteed = GetStatByMapping(HeroStatMapping::MaxHealth);
  else if (slot == "weapon") guaranteed = GetStatByMapping(HeroStatMapping::Damage);
  if (guaranteed) {
    piece.affixes.push_back({guaranteed, RollValue(guaranteed, piece.rarity)});
    // Taken out of the pool so that the same stat cannot be rolled twice.
    std::erase(pool, guaranteed);
  }
  int remaining = wanted - static_cast<int>(piece.affixes.size());
  // Draws without putting back. Boots with an affixCount of 3 get movement speed, if such a stat
  // exists, and then draw for the remaining places; a pool that runs dry leaves the piece with
  // fewer affixes.
  while (remaining > 0 && !pool.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(pool.size()));
    const StatDefSO* s = pool[i];
    pool.erase(pool.begin() + i);
    piece.affixes.push_back({s, RollValue(s, piece.rarity)});
    --remaining;
  }
}

void CraftingService::RegisterRecentSlot(const std::string& slot) {
  if (GearStatMath::IsBlank(slot) || !config || !config->enableSmartSlotProtection) return;
  recentSlots.push_back(slot);
  // With a window of 4 the fifth craft pushes out the oldest slot. Repeated slots each take a
  // place, and at least one slot is remembered.
  const size_t keep = static_cast<size_t>(std::max(1, config->recentWindow));
  while (recentSlots.size() > keep) recentSlots.pop_front();
}

void CraftingService::GrantIvanExperience(const CoreSO* core, const RaritySO* rolled) {
  auto* root = Harrowick::Oracle::oracle;
  if (!root || !root->loaded || !config || !core || !rolled) return;
  auto& data = root->saveData;
  const auto& table = config->baselineXpPerCoreTier;
  const int t = std::max(0, core->tierIndex);
  // Tiers past the end of the table use its last entry, an empty table gives 0, and negative
  // entries count as 0.
  auto at = [&](int i) { return table.empty() ? 0 : std::max(0, table[std::min<size_t>(i, table.size() - 1)]); };
  int g;
  // With the default table, a tier 2 core and a tier 4 rarity give 5 + 3 * 2 = 11, or the table's
  // entry 4, which is 13, when the rolled rarity decides. A rarity below the core's tier costs
  // nothing.
  if (config->useRolledRarityXp) g = at(std::max(0, rolled->tierIndex));
  else g = at(t) + std::max(0, config->xpPerRarityStepAbove) * std::max(0, rolled->tierIndex - t);
  if (g < 1) return;

  const int levelBefore = data.CraftingMasteryLevel;
  data.CraftingMasteryXP += static_cast<float>(g);
  // Surplus carries over: at level 1 with 8 points, a gain of 5 makes 13, which pays 10 for level
  // 2 and leaves 3. The cap of 100 passes ends the loop even when a level costs 0.
  for (int pass = 0; pass < 100; ++pass) {
    const int level = data.CraftingMasteryLevel;
    const float need = config->XpNeeded(level);
    if (!(data.CraftingMasteryXP >= need)) break;
    data.CraftingMasteryLevel = level + 1;
    data.CraftingMasteryXP -= need;
    // Raised after the level and the points are stored, so a listener reading the save sees the
    // new state. Each level gained raises its own event.
    OnIvanLevelUp.Raise(level + 1);
  }
  const int level = data.CraftingMasteryLevel;
  // Raised once per grant, after the last level-up, with the final values.
  OnIvanXpChanged.Raise(level, data.CraftingMasteryXP, config->XpNeeded(level));
  ForgeStatistics::RecordSmith(core, rolled, g, levelBefore, level, data.CraftingMasteryXP);
}

}  // namespace Dunmarrow::Gear
