#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"
#include "world/resources/Resource.h"

namespace Dunmarrow::Upgrades {

// The one inventory of the game: held amounts, the resources received at least once, a tier
// per resource that raises later gains, and the lifetime totals on the assets. Every change goes
// through Add and Spend; several changes in one action are wrapped in BeginBatch/EndBatch so
// listeners hear one OnInventoryChanged. Main thread only; null resources are tolerated.
class ResourceManager : public Utilities::Singleton<ResourceManager> {
 public:
  // Tier t rises to t + 1 with a chance of 1 in tierUpgradeDenominators[t] (0 = never).
  std::vector<int> tierUpgradeDenominators{0, 1000, 5000, 10000, 0, 0, 0, 0};
  // Percentage added to every gain at tier t (index t - 1).
  std::vector<float> tierBonusPercents{0, 10, 20, 30, 0, 0, 0, 0};
  Resource* debugResource = nullptr;
  double debugAmount = 1;

  engine::Event<> OnInventoryChanged;
  // A statistics-tracked gain; the amount includes the tier bonus.
  engine::Event<Resource*, double, bool> OnResourceAdded;
  engine::Event<Resource*, int> OnResourceTierUpgraded;

  void Add(Resource* resource, double amount, bool bonus, bool trackStats, bool eligibleForTierRoll);
  // False (and nothing changes) when more than the held amount is asked for.
  bool Spend(Resource* resource, double amount);
  double GetAmount(const Resource* resource) const;
  bool IsUnlocked(const Resource* resource) const;
  int GetTier(const Resource* resource) const;
  float GetTierBonusPercent(int tier) const;
  int GetUpgradeDenominatorForTier(int tier) const;
  void TryRollTierUpgrade(Resource* resource);

  void BeginBatch();
  void EndBatch();
  int BatchDepth() const { return batchDepth; }
  void InvokeInventoryChanged() { OnInventoryChanged.Raise(); }

  // Handlers of the hub's load, save and reset events.
  void LoadState();
  void SaveState();
  void ResetState();

  void AddDebugResource();
  void UnlockDebugResource();

  // Every resource asset by asset name (the first of a name wins); rebuilt when content changes.
  static void EnsureLookup();
  static const std::map<std::string, Resource*>& Lookup();
  static Resource* Find(const std::string& name);

  ~ResourceManager() override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void AnnounceChange();
  void Unsubscribe();

  std::unordered_map<const Resource*, double> amounts;
  std::unordered_set<const Resource*> unlocked;
  std::unordered_map<const Resource*, int> tiers;
  int batchDepth = 0;
  bool pendingInventoryChanged = false;
  engine::EventToken saveToken_ = 0, loadToken_ = 0, resetToken_ = 0;
};

}  // namespace Dunmarrow::Upgrades
