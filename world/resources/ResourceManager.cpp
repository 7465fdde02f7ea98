/*
 * Keeps the player's resources in memory and moves them to and from the save data of the Oracle.
 * The maps are keyed by asset pointer while the save is keyed by asset name, so LoadState and
 * SaveState translate through the name lookup. Awake loads once and then subscribes to the hub's
 * events. Add and Spend change the amounts and report through AnnounceChange, which holds the
 * event back while a batch is open.
 */
#include "world/resources/ResourceManager.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/AssetCache.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Upgrades {

namespace {

using Harrowick::SaveData::GameData;

// The name index shared by all callers. It points at assets without owning them, and generation
// records which content the pointers came from.
struct LookupState {
  std::map<std::string, Resource*> byName;
  bool built = false;
  uint64_t generation = 0;
};
LookupState& lookupState() {
  static LookupState s;
  return s;
}

}  // namespace

void ResourceManager::EnsureLookup() {
  auto& s = lookupState();
  // Content is fixed for a game; only a swapped content folder (tests, tools) rebuilds it.
  if (s.built && s.generation == engine::ContentDatabase::Generation()) return;
  s.byName.clear();
  for (Resource* r : Harrowick::Utilities::AssetCache::GetAll<Resource>())
    if (r) s.byName.emplace(r->name, r);
  s.built = true;
  s.generation = engine::ContentDatabase::Generation();
}

const std::map<std::string, Resource*>& ResourceManager::Lookup() {
  EnsureLookup();
  return lookupState().byName;
}

Resource* ResourceManager::Find(const std::string& name) {
  const auto& m = Lookup();
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

ResourceManager::~ResourceManager() { Unsubscribe(); }

void ResourceManager::Awake() {
  Singleton::Awake();
  // When another object already holds the singleton, this one neither loads nor subscribes, so two
  // inventories never write to the same save.
  if (Instance() != this) return;
  // Loading directly fills the inventory from the present save data without waiting for the next
  // load event.
  LoadState();
  // The hub outlives every scene; a world freed without its destroy hooks must never be called.
  std::weak_ptr<int> alive = life();
  saveToken_ = Harrowick::EventHandler::OnSaveData.Subscribe([this, alive] { if (!alive.expired()) SaveState(); }, this);
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] { if (!alive.expired()) LoadState(); }, this);
  resetToken_ =
      Harrowick::EventHandler::OnResetData.Subscribe([this, alive] { if (!alive.expired()) ResetState(); }, this);
}

void ResourceManager::OnDestroy() {
  Unsubscribe();
  Singleton::OnDestroy();
}

// Called from both OnDestroy and the destructor. Zeroing the tokens keeps the second call from
// handing back tokens that were already returned.
void ResourceManager::Unsubscribe() {
  Harrowick::EventHandler::OnSaveData.Unsubscribe(saveToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnResetData.Unsubscribe(resetToken_);
  saveToken_ = loadToken_ = resetToken_ = 0;
}

// Inside a batch the change is only noted, and the outermost EndBatch raises the event once.
void ResourceManager::AnnounceChange() {
  if (batchDepth == 0)
    OnInventoryChanged.Raise();
  else
    pendingInventoryChanged = true;
}

void ResourceManager::Add(Resource* resource, double amount, bool bonus, bool trackStats, bool eligibleForTierRoll) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // amounts.
  if (!resource || !(amount > 0)) return;
  int tier = GetTier(resource);
  float percent = resource->DisableAlterWisp ? 0.0f : GetTierBonusPercent(tier);
  bool firstTime = unlocked.insert(resource).second;
  // With the default table, 10 units at tier 2 carry a bonus of 10 percent, so 11 are gained. The
  // inventory, the lifetime total and the statistics all use this raised figure.
  double gained = amount * (1.0 + static_cast<double>(percent) / 100.0);
  amounts[resource] += gained;
  resource->totalReceived += gained;
  // An untracked gain still changes the held amount and the lifetime total, but reaches neither
  // the tracker nor OnResourceAdded listeners.
  if (trackStats) {
    if (auto* tracker = Stats::GameplayStatTracker::Instance()) tracker->AddResources(gained, bonus);
    OnResourceAdded.Raise(resource, gained, bonus);
  }
  AnnounceChange();
  if (firstTime) Harrowick::SaveData::StaticReferences::UpdateCompletionPercentage();
  // A new tier raises only later gains.
  if (eligibleForTierRoll) TryRollTierUpgrade(resource);
}

bool ResourceManager::Spend(Resource* resource, double amount) {
  // A null resource or an amount that is not positive counts as paid, so a free cost needs no
  // special case in the caller.
  if (!resource || !(amount > 0)) return true;
  double held = GetAmount(resource);
  if (amount > held) return false;
  // Spending everything leaves an entry of 0 rather than removing it, so the resource is still
  // written by SaveState.
  amounts[resource] = held - amount;
  resource->totalSpent += amount;
  AnnounceChange();
  return true;
}

double ResourceManager::GetAmount(const Resource* resource) const {
  if (!resource) return 0;
  auto it = amounts.find(resource);
  return it == amounts.end() ? 0.0 : it->second;
}

bool ResourceManager::IsUnlocked(const Resource* resource) const {
  return resource && unlocked.count(resource) > 0;
}

// Tiers start at 1. A missing entry or a stored value below 2 reads as 1, so callers need no check
// of their own.
int ResourceManager::GetTier(const Resource* resource) const {
  if (!resource) return 1;
  auto it = tiers.find(resource);
  if (it == tiers.end() || it->second < 2) return 1;
  return it->second;
}

// The table starts at tier 1, so tier 3 reads index 2, which is 20 percent by default. Tiers past
// the end use the last entry, and an empty table gives no bonus.
float ResourceManager::GetTierBonusPercent(int tier) const {
  if (tierBonusPercents.empty()) return 0;
  int index = tier < 2 ? 0 : tier - 1;
  index = std::min(index, static_cast<int>(tierBonusPercents.size()) - 1);
  return tierBonusPercents[static_cast<size_t>(index)];
}

// Unlike the bonus table this one is indexed by the tier itself, so tier 1 reads entry 1, by
// default 1000.
int ResourceManager::GetUpgradeDenominatorForTier(int tier) const {
  if (tierUpgradeDenominators.empty()) return 0;
  int index = std::clamp(tier, 0, static_cast<int>(tierUpgradeDenominators.size()) - 1);
  return tierUpgradeDenominators[static_cast<size_t>(index)];
}

void ResourceManager::TryRollTierUpgrade(Resource* resource) {
  if (!resource || resource->DisableAlterWisp) return;
  int t = GetTier(resource);
  size_t longest = std::max(tierUpgradeDenominators.size(), tierBonusPercents.size());
  // A tier that has reached the length of the longer table can't rise further. By default a zero
  // denominator at tier 4 ends the climb sooner.
  if (t >= static_cast<int>(longest)) return;
  int n = GetUpgradeDenominatorForTier(t);
  // Zero means this tier never rises, and leaving here also keeps an empty range away from the
  // random call.
  if (n <= 0) return;
  if (engine::Random::Range(0, n) != 0) return;
  tiers[resource] = t + 1;
  OnResourceTierUpgraded.Raise(resource, t + 1);
}

void ResourceManager::BeginBatch() { ++batchDepth; }

void ResourceManager::EndBatch() {
  // The floor at 0 keeps an unmatched EndBatch from driving the depth negative, which would leave
  // a later BeginBatch without effect.
  batchDepth = std::max(batchDepth - 1, 0);
  if (batchDepth == 0 && pendingInventoryChanged) {
    // Cleared before the event, so a listener that opens its own batch starts with a clean flag.
    pendingInventoryChanged = false;
    OnInventoryChanged.Raise();
  }
}

void ResourceManager::LoadState() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  GameData& data = root->saveData;
  // A save without an inventory map says nothing about which disciples are earned.
  const bool hadResources = data.Resources.has_value();
  if (!data.Resources) data.Resources.emplace();
  if (!data.ResourceStats) data.ResourceStats.emplace();
  if (!data.Disciples) data.Disciples.emplace();
  EnsureLookup();
  const auto& lookup = lookupState().byName;

  // A disciple is dropped when its resource has no entry in the saved inventory, or when the asset
  // has DisableAlterWisp set. A name the content lacks is not dropped by the second test. Earned
  // here means that the key exists; the Earned flag isn't consulted.
  for (auto it = data.Disciples->begin(); it != data.Disciples->end();) {
    bool unearned = hadResources && data.Resources->find(it->first) == data.Resources->end();
    auto r = lookup.find(it->first);
    bool noDisciple = r != lookup.end() && r->second->DisableAlterWisp;
    it = unearned || noDisciple ? data.Disciples->erase(it) : std::next(it);
  }

  amounts.clear();
  unlocked.clear();
  for (const auto& [name, entry] : *data.Resources) {
    if (!entry) continue;
    auto r = lookup.find(name);
    if (r == lookup.end()) continue;  // kept in the save; see SaveState
    Resource* res = r->second;
    double amount = entry->Amount;
    // A NaN balance would make the comparison in Spend false for any price, so every purchase
    // would succeed.
    if (!std::isfinite(amount)) {
      engine::Log::Warning("The saved amount of \"{}\" is not a number; it reads as 0", name);
      amount = 0;
    }
    amounts[res] = amount;
    if (entry->Earned) unlocked.insert(res);
    tiers[res] = res->DisableAlterWisp || entry->Tier < 2 ? 1 : entry->Tier;
  }

  // The totals live on the shared assets, so those without a saved record are set to 0. Otherwise
  // they would keep the figures of the save loaded before.
  for (const auto& [name, res] : lookup) {
    auto rec = data.ResourceStats->find(name);
    if (rec != data.ResourceStats->end() && rec->second) {
      res->totalReceived = rec->second->TotalReceived;
      res->totalSpent = rec->second->TotalSpent;
    } else {
      res->totalReceived = 0;
      res->totalSpent = 0;
    }
  }

  // Raised directly, so listeners hear of a load at once even while a batch is open.
  OnInventoryChanged.Raise();
  Harrowick::SaveData::StaticReferences::UpdateCompletionPercentage();
}

void ResourceManager::SaveState() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  GameData& data = root->saveData;
  EnsureLookup();
  const auto& lookup = lookupState().byName;

  // BestPerMinute isn't tracked in this class, so its value is carried over from the old entry, or
  // 0 where there is none.
  auto previousBest = [&](const std::string& name) {
    if (!data.Resources) return 0.0;
    auto it = data.Resources->find(name);
    return it != data.Resources->end() && it->second ? it->second->BestPerMinute : 0.0;
  };

  std::map<std::string, GameData::Opt<GameData::ResourceEntry>> fresh;
  for (const auto& [res, amount] : amounts) {
    GameData::ResourceEntry e;
    e.Amount = amount;
    e.Earned = unlocked.count(res) > 0;
    e.BestPerMinute = previousBest(res->name);
    e.Tier = GetTier(res);
    fresh[res->name] = e;
  }
  // Second pass for resources that are unlocked but have no amount entry, as UnlockDebugResource
  // can leave them. Without it their Earned flag would be lost.
  for (const Resource* res : unlocked) {
    if (fresh.count(res->name)) continue;
    GameData::ResourceEntry e;
    e.Amount = 0;
    e.Earned = true;
    e.BestPerMinute = previousBest(res->name);
    e.Tier = GetTier(res);
    fresh[res->name] = e;
  }
  // Entries of resources the content no longer has stay as they were, so a content change
  // never costs the player what he gathered.
  if (data.Resources)
    for (const auto& [name, entry] : *data.Resources)
      if (!lookup.count(name) && !fresh.count(name)) fresh.emplace(name, entry);
  // Replaced only now, because previousBest and the loop above still read the old map.
  data.Resources = std::move(fresh);

  std::map<std::string, GameData::Opt<GameData::ResourceRecord>> stats;
  for (const auto& [name, res] : lookup) stats[name] = GameData::ResourceRecord{res->totalReceived, res->totalSpent};
  // Records of names the content lacks are carried over, just like the inventory entries.
  if (data.ResourceStats)
    for (const auto& [name, rec] : *data.ResourceStats)
      if (!stats.count(name)) stats.emplace(name, rec);
  data.ResourceStats = std::move(stats);
}

void ResourceManager::ResetState() {
  amounts.clear();
  unlocked.clear();
  tiers.clear();
  // Goes through AnnounceChange, so a reset inside a batch is reported when the batch ends.
  AnnounceChange();
}

// Counts as a tracked gain without the bonus mark and never rolls for a tier. SaveState then
// copies the result into the save data at once.
void ResourceManager::AddDebugResource() {
  Add(debugResource, debugAmount, false, true, false);
  SaveState();
}

void ResourceManager::UnlockDebugResource() {
  if (!debugResource) return;
  unlocked.insert(debugResource);
  SaveState();
}

}  // namespace Dunmarrow::Upgrades
