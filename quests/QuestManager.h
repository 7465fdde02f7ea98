#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/save/GameData.h"
#include "foundation/utilities/Singleton.h"
#include "world/quests/QuestData.h"
#include "world/services/IQuestService.h"
#include "world/tasks/kinds/IQuestManager.h"

namespace engine {
class Asset;
}
namespace Dunmarrow::Upgrades {
class CauldronManager;
class Resource;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades
namespace Dunmarrow::Stats {
class EnemyKillTracker;
class GameplayStatTracker;
}  // namespace Dunmarrow::Stats
namespace Dunmarrow::Enemies {
class EnemyData;
}
namespace Dunmarrow::Buffs {
class BuffRecipe;
}
namespace Dunmarrow::Services {
class IBuffManager;
}

namespace Dunmarrow::Quests {

class DiscipleGenerationManager;
class QuestEntryUI;
class QuestUIManager;

// Owner of quest state: starts the quests whose townsperson and prerequisites are met, counts
// their goals from the game's events, pays the rewards at the hand-in, keeps the pins and
// decides the order of the quest log. Everything that must survive a restart is written into
// the save's quest records as it happens; live state exists only for active quests.
class QuestManager : public Utilities::Singleton<QuestManager>,
                     public Tasks::IQuestManager,
                     public Services::IQuestService {
 public:
  using Singleton<QuestManager>::Instance;
  using GameData = Harrowick::SaveData::GameData;
  using QuestRecord = GameData::QuestRecord;
  using Requirement = QuestData::Requirement;
  using RequirementType = QuestData::RequirementType;
  static constexpr int MaxPins = 5;


  struct QuestInstance {
    const QuestData* data = nullptr;
    engine::Ref<QuestEntryUI> ui;
    std::map<const Enemies::EnemyData*, double> killCounts;
    std::map<std::string, int32_t> buffCastCounts;  // by recipe asset name
    double anyKillCount = 0;
    bool ReadyForTurnIn = false;
  };

  engine::Ref<Upgrades::ResourceManager> resourceManager;
  engine::Ref<Stats::EnemyKillTracker> killTracker;
  engine::Ref<QuestUIManager> uiManager;
  engine::Ref<Stats::GameplayStatTracker> statTracker;
  engine::Ref<Upgrades::CauldronManager> cauldronManager;
  engine::Ref<DiscipleGenerationManager> generationManager;
  std::string questResourcePath = "Quests";
  std::vector<const QuestData*> quests;

  // Queries.
  const QuestData* GetQuestData(const std::string& questId) const;
  bool IsQuestCompleted(const QuestData* quest) const override;
  bool IsQuestInProgress(const std::string& questId) const override;
  bool HasQuestsReadyForTurnIn() const;
  const QuestInstance* FindActive(const std::string& questId) const;
  // Active quests in the set's order.
  std::vector<const QuestInstance*> Active() const;
  std::vector<std::string> ActiveQuestIds() const override;
  std::vector<std::string> ReadyQuestIds() const override;
  bool TurnIn(const std::string& questId) override;

  // Commands.
  void OnNpcMet(const std::string& id) override;
  void TogglePinned(const std::string& questId);
  void UpdateAllProgress();
  void RefreshNoticeboard();
  // The hand-in; false (nothing changes) when the quest is not active and ready at this moment.
  bool CompleteQuest(const std::string& questId);

  // Event handlers; public so the buff and cauldron code can be wired to them.
  void OnInventoryChangedDebounced();
  void OnResourceAdded(Upgrades::Resource* resource, double amount, bool bonus);
  void OnKill(const Enemies::EnemyData* stats);
  void OnDistanceAdded(float dist);
  void OnRunEnded(bool died);
  void OnTaskCompleted();
  // A cast of the recipe with this asset name (empty when unknown).
  void OnBuffCast(const std::string& recipeName, bool isAuto);
  void OnResourcesMixed(int amount);
  void OnLoadDataHandler();

  // A quest with an Instant goal is information only: it cannot be pinned.
  static bool IsInstantQuest(const QuestData* quest);
  static bool ContainsEnemy(const QuestData* quest, const Enemies::EnemyData* enemy);

  // The current value of one goal. Kill and cast counts come from `live` when given, else from
  // the record; lifetime counters come from the statistics (0 without them).
  static double GoalCurrent(const Requirement& req, const QuestRecord* rec, const QuestInstance* live);
  // Mean of the goals' ratios, each clamped to 0..1; 0 without goals.
  static float MeasureProgress(const QuestData& data, const QuestRecord* rec, const QuestInstance* live);
  // Whether the inventory holds what every Resource goal asks, goals on one resource summed.
  static bool CanPayResourceGoals(const QuestData& data);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Slot {
    std::unique_ptr<QuestInstance> inst;
  };

  void LoadState();
  void StartAvailableQuests();
  bool TryStartQuest(const QuestData* quest);
  void UpdateProgress(QuestInstance& inst);
  bool AreRequirementsMet(const QuestData* quest) const;
  void EnsureStatTrackerSubscriptions();
  void Subscribe();
  void Unsubscribe();
  engine::Routine RetrySubscriptions();
  void UpdateAllProgressNextFrame();

  // The active set: insertion order, a new entry taking the place of the latest removal.
  QuestInstance* FindActiveMutable(const std::string& questId) const;
  QuestInstance& AddActive(std::unique_ptr<QuestInstance> inst);
  void RemoveActive(const std::string& questId);
  void ClearActive();
  template <typename F>
  void ForEachActive(F&& f) const;

  static std::string RecipeName(const Buffs::BuffRecipe* recipe);
  static GameData* Save();
  static QuestRecord* FindRecord(const std::string& questId);
  static QuestRecord& EnsureRecord(const std::string& questId);
  static bool IsPinned(const std::string& questId);
  static void TrackerRefreshPins();
  static void TrackerUpdateProgress();

  std::vector<Slot> active_;
  std::vector<size_t> freeSlots_;
  bool statEventsSubscribed = false;
  bool _isRefreshingNoticeboard = false;
  bool _pendingRefresh = false;
  int64_t _lastProgressUpdateFrame = -1;
  bool updatingAll_ = false;

  engine::EventToken inventoryToken_ = 0, addedToken_ = 0, killToken_ = 0, loadToken_ = 0;
  engine::EventToken distanceToken_ = 0, runEndToken_ = 0, taskToken_ = 0;
  engine::Ref<Upgrades::ResourceManager> subscribedInventory_;
  engine::Ref<Stats::EnemyKillTracker> subscribedKills_;
  engine::Ref<Stats::GameplayStatTracker> subscribedStats_;
  Services::IBuffManager* buffManager_ = nullptr;
  engine::Ref<engine::Component> subscribedBuffs_;
  bool buffsTracked_ = false;
  engine::EventToken buffToken_ = 0, mixToken_ = 0;
  engine::Ref<Upgrades::CauldronManager> subscribedCauldron_;
};

}  // namespace Dunmarrow::Quests
