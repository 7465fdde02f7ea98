#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "foundation/save/GameData.h"

namespace engine {
class Asset;
}
namespace Dunmarrow::Tasks {
class TaskData;
}
namespace Dunmarrow::Upgrades {
class Resource;
class ResourceManager;
}

namespace Dunmarrow::Stats {

// Counts what happens: lifetime totals (saved in GameData.General), the run in progress, the
// session (runs since the town was last shown), statistics per map recipe, a record per task
// kind and per finished run (the last 50), and the best per-minute gain of each resource.
// A scene component created with the main scene; Instance() is the newest live tracker.
class GameplayStatTracker : public engine::Component {
 public:
  using GameData = Harrowick::SaveData::GameData;
  static constexpr int MaxRecentRuns = 50;
  static constexpr float DefaultMaxRunDistance = 50;

  static GameplayStatTracker* Instance() { return instanceLife_.expired() ? nullptr : instance_; }

  // Path length added while a run is open.
  engine::Event<float> OnDistanceAdded;
  // A run was closed; false for an abandoned run.
  engine::Event<bool> OnRunEnded;
  engine::Event<> OnTaskCompletedEvent;

  // Reports.
  void RecordHeroPosition(engine::Vec2 position);
  // The enemy's name decides whether the kill counts as a slime; pass "" without an enemy.
  void AddKill(std::string_view enemyName);
  void AddDeath();
  void AddDamageDealt(float amount);
  void AddDamageTaken(float amount);
  void AddTimesReaped();
  void AddBuffCast();
  void AddCriticalHit();
  void AddResources(double amount, bool bonus);
  void OnResourceAdded(Upgrades::Resource* resource, double amount, bool bonus);
  void RegisterTaskComplete(const Tasks::TaskData* data, float duration, float xp);
  // The same for a task kind known by its taskID.
  void RegisterTaskCompleteForId(int32_t taskID, float duration, float xp);

  // Run control. The recipe is the run's MapGenerationConfig (any asset: only its name is kept).
  void BeginRun(const engine::Asset* config);
  void EndRun(bool died, bool reaped);
  void AbandonRun();
  void BeginSession();
  void IncreaseMaxRunDistance(float amount);

  // Queries.
  const GameData::MapStatistics* GetMapStats(const engine::Asset* config) const;
  const GameData::TaskRecord* GetTaskRecord(const Tasks::TaskData* data) const;
  const GameData::TaskRecord* GetTaskRecordForId(int32_t taskID) const;
  // Task records by taskID, also of ids no task asset has any more (they are saved back).
  const std::map<int32_t, GameData::TaskRecord>& TaskRecords() const { return taskRecords; }
  const std::vector<GameData::RunRecord>& RecentRuns() const { return recentRuns; }
  const std::map<std::string, GameData::MapStatistics>& MapStats() const { return mapStats; }
  const std::optional<std::string>& CurrentMapKey() const { return currentMapKey; }
  int NextRunNumber() const { return nextRunNumber; }
  int CurrentRunTasks() const { return currentRunTasks; }
  double CurrentRunResources() const { return currentRunResources; }
  double CurrentRunDamageDealt() const { return currentRunDamageDealt; }
  double CurrentRunDamageTaken() const { return currentRunDamageTaken; }
  const std::map<std::string, double>& CurrentRunResourceAmounts() const { return currentRunResourceAmounts; }
  float RunStartTime() const { return runStartTime; }

  float MaxRunDistance() const { return maxRunDistance; }
  void SetMaxRunDistance(float v) { maxRunDistance = v; }

  // Save hooks.
  void LoadState();
  void SaveState();

  // Lifetime values.
  double DistanceTravelled = 0;
  float HighestDistance = 0;
  int32_t TotalKills = 0;
  int32_t SlimesKilled = 0;
  int32_t TasksCompleted = 0;
  int32_t Deaths = 0;
  double DamageDealt = 0;
  double DamageTaken = 0;
  int32_t TimesReaped = 0;
  int32_t BuffsCast = 0;
  int32_t CriticalHits = 0;
  double TotalResourcesGathered = 0;
  float LongestRun = 0;
  float ShortestRun = 0;
  float AverageRun = 0;

  // The run in progress and the session (not saved).
  int32_t CurrentRunKills = 0;
  double CurrentRunBonusResources = 0;
  float CurrentRunDistance = 0;
  bool RunInProgress = false;
  float CurrentRunSteps = 0;
  float LastRunSteps = 0;
  float LastRunDuration = 0;
  int32_t SessionDeaths = 0;
  int32_t SessionReaps = 0;
  float SessionSteps = 0;
  float SessionDuration = 0;

  ~GameplayStatTracker() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  void AddDistance(float d);
  void CloseRun(bool died, bool reaped, bool abandoned);
  void AddRunRecord(const GameData::RunRecord& record);
  void UpdateBestResourcePerMinute(float duration);
  void ResetCurrentRun();
  GameData::MapStatistics* GetOrCreateCurrentMapStats();
  static float Now();

  std::map<int32_t, GameData::TaskRecord> taskRecords;
  std::vector<GameData::RunRecord> recentRuns;
  int32_t nextRunNumber = 1;
  float runStartTime = 0;
  int32_t currentRunTasks = 0;
  double currentRunResources = 0;
  double currentRunDamageDealt = 0;
  double currentRunDamageTaken = 0;
  std::map<std::string, GameData::MapStatistics> mapStats;
  std::optional<std::string> currentMapKey;
  std::map<std::string, double> currentRunResourceAmounts;
  engine::Vec2 lastHeroPos{0, 0};
  float maxRunDistance = DefaultMaxRunDistance;

  engine::EventToken saveToken_ = 0, loadToken_ = 0, quitToken_ = 0, resourceToken_ = 0;
  engine::Ref<Upgrades::ResourceManager> resourceManager_;

  inline static GameplayStatTracker* instance_ = nullptr;
  inline static std::weak_ptr<int> instanceLife_;
};

}  // namespace Dunmarrow::Stats
