#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"
#include "world/services/ICauldronManager.h"

namespace Dunmarrow::Tasks {
class TaskData;
}
namespace Dunmarrow::Buffs {
class BuffRecipe;
}

namespace Dunmarrow::Upgrades {

class CauldronConfig;
class InfinityCauldronStatSO;
class Resource;
class ResourceManager;

// The cauldron: mixes two resources into stew, runs tasting sessions in which every tick spends
// stew, gives Eva experience and rolls one weighted outcome that grants cards, keeps the pools
// the outcomes draw from and the lifetime tasting totals. Stew, Eva, card counts and totals live
// in the save and are written in place when they change; the manager keeps only the session,
// its caches and events. Card tiers turn into the bonuses that disciples, buffs and the hero
// read (the tier queries below). Main thread only.
class CauldronManager : public Utilities::Singleton<CauldronManager>, public Services::ICauldronManager {
 public:
  enum class AWResourceGroup : int32_t { Farming = 0, Fishing, Mining, Woodcutting, Looting, Combat };
  static constexpr int kGroupCount = 6;
  using Utilities::Singleton<CauldronManager>::Instance;

  struct TastingStats {
    int32_t tastings = 0, cardsGained = 0, gainedNothing = 0, alterWisp = 0, buffs = 0, lowCards = 0,
            evasBlessing = 0, vastSurge = 0, awFarming = 0, awFishing = 0, awMining = 0, awWoodcutting = 0,
            awLooting = 0, awCombat = 0;
    bool operator==(const TastingStats&) const = default;
  };

  // The outcome weights in force at one Eva level, after eligibility.
  struct EffectiveWeightsSnapshot {
    float wNothing = 0, wAWFarming = 0, wAWFishing = 0, wAWMining = 0, wAWWoodcutting = 0, wAWLooting = 0,
          wAWCombat = 0, wBuff = 0, wLow = 0, wX2 = 0, wX10 = 0, wInfinity = 0;
    float AlterWispSum() const { return wAWFarming + wAWFishing + wAWMining + wAWWoodcutting + wAWLooting + wAWCombat; }
    float Total() const;
  };

  // The outcomes in the order the roll walks them.
  enum class Outcome : int32_t {
    None = -1,
    Nothing = 0,
    AWFarming,
    AWFishing,
    AWMining,
    AWWoodcutting,
    AWLooting,
    AWCombat,
    Infinity,
    Buff,
    Lowest,
    EvasBlessing,
    VastSurge,
  };

  const CauldronConfig* config = nullptr;
  engine::Ref<ResourceManager> resourceManager;
  float cardPoolsRebuildMinInterval = 0.5f;
  float weightsNotifyInterval = 0.25f;
  // Uniform in [0, 1], both ends possible; the engine's random source when unset.
  std::function<float()> random;

  engine::Event<> OnStewChanged;
  engine::Event<> OnWeightsChanged;
  engine::Event<const std::string&, int32_t> OnCardGained;
  engine::Event<> OnTasteSessionStarted;
  engine::Event<> OnTasteSessionStopped;
  engine::Event<int32_t> OnSessionCardsChanged;
  engine::Event<const TastingStats&> OnStatsChanged;
  engine::Event<int32_t> OnResourcesMixed;
  // Every AddCardCount, also one that added nothing: the disciples refresh their rates on it.
  engine::Event<const std::string&> OnCardCountChanged;

  ~CauldronManager() override;
  // The manager of the game: the content's "CauldronConfig", mixing from `inventory`.
  static CauldronManager* Create(ResourceManager* inventory);

  int ExecutionOrder() const override { return -2; }
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Saved state (neutral without a save root: stew 0, level 1, experience 0).
  double Stew() const;
  void SetStew(double value);
  bool IsTasting() const { return tastingActive; }
  int32_t EvaLevel() const;
  void SetEvaLevel(int32_t value);
  double EvaXp() const;
  void SetEvaXp(double value);
  int32_t SessionCardsGained() const { return sessionCardsGained; }

  bool CanMix(const Resource* a, const Resource* b) const;
  // Mixes the whole held amounts of both; the stew gained, 0 when CanMix is false.
  double MixMax(Resource* a, Resource* b);
  // The stew a mix of these held amounts gives.
  static double StewFor(const Resource* a, double amountA, const Resource* b, double amountB);

  void StartTasting();
  void StopTasting();
  void TasteTick();
  void GainEvaXp(double amount);
  static double GetXpToNextLevel(int32_t level);

  EffectiveWeightsSnapshot GetEffectiveWeightsAtLevel(int32_t evaLevel);
  bool IsInfinityActive();
  TastingStats GetStatsSnapshot() const;
  void AddCardCount(const std::string& id, int32_t delta);
  int32_t GetCountForId(const std::string& id) const;

  // One roll: the outcome drawn and granted (None when every weight is 0).
  Outcome ResolveTasteOutcome();
  void GrantRandomResourceCardFromGroup(AWResourceGroup group);
  void GrantRandomCards(int count, bool onlyAlterWisp, bool onlyBuffs);
  void GrantLowestCard(int count);
  void GrantRandomInfinityCards(int count);
  void RebuildCardPoolsIfDirty();
  const std::vector<std::string>& BuildResourceIdsForGroup(AWResourceGroup group);
  std::optional<std::string> PickRandomCardId(bool onlyAlterWisp, bool onlyBuffs);
  std::optional<std::string> PickRandomInfinityId();
  std::optional<std::string> PickRandomResourceCardIdByGroup(AWResourceGroup group);
  std::optional<std::string> GetLowestCountCardId();

  const std::vector<std::string>& PoolAlterWispCards() const { return poolAlterWispCards; }
  const std::vector<std::string>& PoolBuffCards() const { return poolBuffCards; }
  const std::vector<std::string>& PoolAllCards() const { return poolAllCards; }
  const std::vector<std::string>& PoolInfinityCards() const { return poolInfinityCards; }
  void MarkCardPoolsDirty() { cardPoolsDirty = true; }

  AWResourceGroup GetResourceGroup(const Resource* res);
  static std::optional<AWResourceGroup> InferGroupFromTask(const Tasks::TaskData* t);

  // Card tiers and their bonuses (names without the id prefix).
  int32_t GetResourceTier(const std::string& resourceName) const;
  int32_t GetBuffTier(const std::string& buffName) const;
  bool IsResourceMaxed(const std::string& resourceName) const;
  bool IsBuffMaxed(const std::string& buffName) const;
  bool IsIdMaxed(const std::string& id) const;
  float GetTierFill01(const std::string& id) const;
  float GetResourceAlterWispMultiplier(const std::string& resourceName) const;
  float GetBuffCooldownReductionPercent(const std::string& buffName) const override;
  float GetBuffPowerPercent(const std::string& buffName) const override;
  int32_t GetBuffsGroupTier() const;
  float GetInfinityValueFor(Hero::HeroStatMapping mapping, bool& isPercent) const override;

  // The collections bonus to the disciples' share: the tier of each Alter-Wisp group (the lowest
  // card tier among its unlocked resources, tiers 0 and 1 both counting as 1; 0 for a group
  // without cards), summed, a tenth of a percentage point each.
  int32_t GetCollectionsSectionTier(AWResourceGroup group);
  float ComputeCollectionsDiscipleBonus();
  // Publishes the bonus (StaticReferences) and raises OnCollectionsBonusApplied when it changed,
  // or always with `force`. Runs on every load, unlock and resource-card tier change.
  void ApplyCollectionsDiscipleBonus(bool force = false);
  engine::Event<> OnCollectionsBonusApplied;

  // The largest i with count >= t[i - 1]; 0 below every threshold or for an empty table.
  static int32_t TierFromCount(int32_t count, const std::vector<int32_t>& thresholds);

  // The buff recipes whose cards can be drawn: every recipe of the content whose quest is done
  // (a recipe that needs a quest stays locked without a quest manager).
  static std::vector<const Buffs::BuffRecipe*> UnlockedBuffRecipes();
  std::vector<std::string> UnlockedBuffNames() const;
  // Every Eternal Boon asset, in asset order.
  static const std::vector<InfinityCauldronStatSO*>& InfinityAssets();
  // Every resource with a card (DisableAlterWisp not set), in asset order.
  static std::vector<Resource*> CardResources();

  // Card ids.
  static std::string ResourceCardId(const std::string& resourceName) { return "RES:" + resourceName; }
  static std::string BuffCardId(const std::string& buffName) { return "BUFF:" + buffName; }

 private:
  ResourceManager* Inventory() const;
  float Random01();
  size_t PickIndex(size_t count);
  void RequestSave();
  bool ShouldEmitStatsNow();
  bool ShouldEmitSessionCardsNow();
  void DebouncedWeightsChanged();
  void ResetSessionStats();
  void OnResetData();
  void OnInventoryChangedHandler();
  void OnQuestHandinHandler();
  void CountOutcome(Outcome outcome);
  void Subscribe();
  void Unsubscribe();

  bool tastingActive = false;
  int32_t sessionCardsGained = 0;
  std::map<const Resource*, AWResourceGroup> resourceGroupMap;
  std::map<AWResourceGroup, std::vector<std::string>> cachedGroupPools;
  std::vector<std::string> poolAlterWispCards;
  std::vector<std::string> poolBuffCards;
  std::vector<std::string> poolAllCards;
  std::vector<std::string> poolInfinityCards;
  float appliedCollectionsBonus_ = -1;
  bool cardPoolsDirty = true;
  std::optional<float> _nextStatsEmitTime;
  std::optional<float> _nextSessionCardsEmitTime;
  float nextCardPoolsRebuildAllowed = 0;
  float nextWeightsNotifyTime = 0;

  bool subscribed_ = false;
  engine::Ref<ResourceManager> subscribedInventory_;
  engine::EventToken loadToken_ = 0, resetToken_ = 0, inventoryToken_ = 0, handinToken_ = 0;
};

}  // namespace Dunmarrow::Upgrades
