/*
 * Turns gameplay reports into lifetime totals, figures for the open run and the session, and
 * records per map and task kind. Reports such as kills and damage add to the lifetime total first,
 * then to the run and its map while a run is open. BeginRun opens a run; EndRun and AbandonRun
 * close it through CloseRun, which files a record and clears the run's figures. LoadState and
 * SaveState copy the lasting figures from and to the save data held by Oracle.
 */
#include "world/stats/GameplayStatTracker.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/content/Asset.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::Stats {

namespace {

using Harrowick::SaveData::GameData;

// Searches a lowercased copy, so "Green SLIME" matches. The cast to unsigned char is needed
// because std::tolower is undefined for negative char values.
bool ContainsSlime(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("slime") != std::string::npos;
}

// A float twin of a double statistic kept only by older saves.
void Widen(double& wide, float narrow) {
  // Only a zero double is filled: 0 beside a float of 12.5 becomes 12.5, while a double already in
  // use is kept.
  if (wide == 0 && narrow != 0) wide = static_cast<double>(narrow);
}

}  // namespace

float GameplayStatTracker::Now() { return engine::Time::time(); }

GameplayStatTracker::~GameplayStatTracker() { Unsubscribe(); }

// The newest tracker becomes the instance. Its life token is kept beside the raw pointer so that
// Instance() gives null once this object is gone.
void GameplayStatTracker::Awake() {
  instance_ = this;
  instanceLife_ = life();
  LoadState();
  // The hub outlives every scene; a world freed without its destroy hooks must never be called.
  std::weak_ptr<int> alive = life();
  saveToken_ = Harrowick::EventHandler::OnSaveData.Subscribe([this, alive] { if (!alive.expired()) SaveState(); }, this);
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] { if (!alive.expired()) LoadState(); }, this);
  // Quitting during a run keeps it in the history as abandoned.
  quitToken_ = Harrowick::Oracle::BeforeQuitSave.Subscribe([this, alive] { if (!alive.expired()) AbandonRun(); }, this);
}

void GameplayStatTracker::Start() {
  if (auto* rm = Upgrades::ResourceManager::Instance()) {
    resourceManager_ = rm;
    resourceToken_ = rm->OnResourceAdded.Subscribe(
        [this](Upgrades::Resource* r, double amount, bool bonus) { OnResourceAdded(r, amount, bonus); }, this);
  }
}

void GameplayStatTracker::OnDestroy() {
  // A newer tracker may already have taken over, and its registration must stay.
  if (Instance() == this) {
    instance_ = nullptr;
    instanceLife_.reset();
  }
  Unsubscribe();
}

void GameplayStatTracker::Unsubscribe() {
  Harrowick::EventHandler::OnSaveData.Unsubscribe(saveToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::Oracle::BeforeQuitSave.Unsubscribe(quitToken_);
  if (auto* rm = resourceManager_.get()) rm->OnResourceAdded.Unsubscribe(resourceToken_);
  // OnDestroy and the destructor both come through here, so the tokens are zeroed to keep a second
  // pass from using the old ones.
  saveToken_ = loadToken_ = quitToken_ = resourceToken_ = 0;
  resourceManager_.reset();
}

// ---- Counters ----

void GameplayStatTracker::AddKill(std::string_view enemyName) {
  ++TotalKills;
  if (!enemyName.empty() && ContainsSlime(enemyName)) ++SlimesKilled;
  if (!RunInProgress) return;
  ++CurrentRunKills;
  if (auto* m = GetOrCreateCurrentMapStats()) ++m->Kills;
}

void GameplayStatTracker::AddDeath() {
  ++Deaths;
  if (!RunInProgress) return;
  ++SessionDeaths;
  if (auto* m = GetOrCreateCurrentMapStats()) ++m->Deaths;
}

void GameplayStatTracker::AddDamageDealt(float amount) {
  // The negated comparison turns away NaN along with zero and negative amounts; a single NaN would
  // otherwise stay in the totals for good.
  if (!(amount > 0)) return;
  double a = amount;
  DamageDealt += a;
  if (!RunInProgress) return;
  currentRunDamageDealt += a;
  if (auto* m = GetOrCreateCurrentMapStats()) m->DamageDealtDouble += a;
}

void GameplayStatTracker::AddDamageTaken(float amount) {
  if (!(amount > 0)) return;
  double a = amount;
  DamageTaken += a;
  if (!RunInProgress) return;
  currentRunDamageTaken += a;
  if (auto* m = GetOrCreateCurrentMapStats()) m->DamageTakenDouble += a;
}

void GameplayStatTracker::AddTimesReaped() {
  ++TimesReaped;
  if (RunInProgress) ++SessionReaps;
}

void GameplayStatTracker::AddBuffCast() { ++BuffsCast; }

void GameplayStatTracker::AddCriticalHit() { ++CriticalHits; }

void GameplayStatTracker::AddResources(double amount, bool bonus) {
  if (!(amount > 0)) return;
  TotalResourcesGathered += amount;
  if (!RunInProgress) return;
  currentRunResources += amount;
  if (bonus) CurrentRunBonusResources += amount;
  if (auto* m = GetOrCreateCurrentMapStats()) m->ResourcesGathered += amount;
}

// Keeps amounts by resource name for the per-minute rates worked out when the run closes. The run
// and lifetime totals are fed by AddResources, so they are left alone here.
void GameplayStatTracker::OnResourceAdded(Upgrades::Resource* resource, double amount, bool bonus) {
  if (!RunInProgress || !resource) return;
  currentRunResourceAmounts[resource->name] += amount;
}

void GameplayStatTracker::AddDistance(float d) {
  if (!(d > 0)) return;
  DistanceTravelled += static_cast<double>(d);
  if (!RunInProgress) return;
  // Listeners run before the run and session steps grow: CurrentRunSteps still lacks d at this
  // point, while DistanceTravelled already includes it.
  OnDistanceAdded.Raise(d);
  CurrentRunSteps += d;
  SessionSteps += d;
  if (auto* m = GetOrCreateCurrentMapStats()) m->StepsDouble += static_cast<double>(d);
}

void GameplayStatTracker::RegisterTaskCompleteForId(int32_t taskID, float duration, float xp) {
  GameData::TaskRecord& rec = taskRecords[taskID];
  ++rec.TotalCompleted;
  rec.TimeSpent += duration;
  rec.XpGained += xp;
  ++TasksCompleted;
  ++currentRunTasks;
  OnTaskCompletedEvent.Raise();
  if (auto* m = GetOrCreateCurrentMapStats()) ++m->TasksCompleted;
}

void GameplayStatTracker::RegisterTaskComplete(const Tasks::TaskData* data, float duration, float xp) {
  if (!data) return;
  RegisterTaskCompleteForId(data->taskID, duration, xp);
}

const GameData::TaskRecord* GameplayStatTracker::GetTaskRecord(const Tasks::TaskData* data) const {
  return data ? GetTaskRecordForId(data->taskID) : nullptr;
}

// The pointer survives the adding of other records, since std::map does not move its nodes, but
// not a LoadState, which clears the map.
const GameData::TaskRecord* GameplayStatTracker::GetTaskRecordForId(int32_t taskID) const {
  auto it = taskRecords.find(taskID);
  return it == taskRecords.end() ? nullptr : &it->second;
}

void GameplayStatTracker::RecordHeroPosition(engine::Vec2 p) {
  // A last position within 0.00001 of the origin stands for "none yet". The first report then sets
  // the starting point without counting the jump from the origin as walking.
  if (lastHeroPos.SqrMagnitude() < 1e-10f) {
    lastHeroPos = p;
    if (RunInProgress) CurrentRunDistance = p.x;
  } else {
    // Steps measure the path, distance the furthest x. During a run, going from (3, 4) to (6, 8)
    // adds 5 steps and brings the distance to at least 6; walking back adds steps but leaves the
    // distance as it is.
    float d = engine::Vec2::Distance(lastHeroPos, p);
    if (d > 0.0001f) AddDistance(d);
    lastHeroPos = p;
  }
  HighestDistance = std::max(HighestDistance, p.x);
  if (RunInProgress) CurrentRunDistance = std::max(CurrentRunDistance, p.x);
}

// ---- Runs ----

void GameplayStatTracker::BeginRun(const engine::Asset* config) {
  // Without a config the run still counts, but no map statistics are kept for it.
  currentMapKey = config ? std::optional<std::string>(config->name) : std::nullopt;
  runStartTime = Now();
  RunInProgress = true;
  lastHeroPos = {0, 0};
  CurrentRunDistance = 0;
  CurrentRunSteps = 0;
  Harrowick::EventHandler::RunStarted();
}

void GameplayStatTracker::EndRun(bool died, bool reaped) { CloseRun(died, reaped, false); }

void GameplayStatTracker::AbandonRun() { CloseRun(false, false, true); }

// The order matters: the rates, the record, the map's longest trek and the OnRunEnded listeners
// need the run's figures, so they come before ResetCurrentRun clears them. EventHandler::RunEnded
// follows the reset, so its listeners find no run in progress. Without an open run nothing
// happens, so quitting after a normal end files no second record.
void GameplayStatTracker::CloseRun(bool died, bool reaped, bool abandoned) {
  if (!RunInProgress) return;
  float duration = Now() - runStartTime;
  LastRunDuration = duration;
  SessionDuration += duration;
  UpdateBestResourcePerMinute(duration);

  GameData::RunRecord rec;
  rec.RunNumber = nextRunNumber;
  rec.MapType = currentMapKey;
  rec.Duration = duration;
  rec.Distance = CurrentRunDistance;
  rec.TasksCompleted = currentRunTasks;
  rec.ResourcesCollected = currentRunResources;
  rec.BonusResourcesCollected = CurrentRunBonusResources;
  rec.EnemiesKilled = CurrentRunKills;
  rec.DamageDealtDouble = currentRunDamageDealt;
  rec.DamageTakenDouble = currentRunDamageTaken;
  rec.DamageDealt = static_cast<float>(currentRunDamageDealt);
  rec.DamageTaken = static_cast<float>(currentRunDamageTaken);
  rec.Died = !abandoned && died;
  rec.Reaped = !abandoned && reaped;
  rec.Abandoned = abandoned;
  AddRunRecord(rec);

  LastRunSteps = CurrentRunSteps;
  if (auto* m = GetOrCreateCurrentMapStats())
    m->LongestTrekDouble = std::max(m->LongestTrekDouble, static_cast<double>(CurrentRunDistance));
  // Goes up even when AddRunRecord turned the record away for lack of distance, so the history can
  // have gaps in its numbers.
  ++nextRunNumber;
  OnRunEnded.Raise(abandoned ? false : died);
  ResetCurrentRun();
  Harrowick::EventHandler::RunEnded();
}

void GameplayStatTracker::AddRunRecord(const GameData::RunRecord& record) {
  if (!(record.Distance > 0)) return;
  recentRuns.push_back(record);
  while (recentRuns.size() > static_cast<size_t>(MaxRecentRuns)) recentRuns.erase(recentRuns.begin());
  LongestRun = std::max(LongestRun, record.Distance);
  // Zero stands for no shortest run yet. The longest and shortest values outlive the records they
  // came from, while the average covers just the kept ones: 10, 20 and 30 give 20.
  if (ShortestRun <= 0 || record.Distance < ShortestRun) ShortestRun = record.Distance;
  float sum = 0;
  for (const auto& r : recentRuns) sum += r.Distance;
  AverageRun = recentRuns.empty() ? 0.0f : sum / static_cast<float>(recentRuns.size());
}

// Writes straight into the save data, not by way of SaveState. A gain of 30 in 90 seconds gives 30
// * 60 / 90 = 20 per minute, which replaces the stored best only if it is higher.
void GameplayStatTracker::UpdateBestResourcePerMinute(float duration) {
  if (!(duration > 0)) return;
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  auto& resources = root->saveData.Resources;
  if (!resources) resources.emplace();
  for (const auto& [name, amount] : currentRunResourceAmounts) {
    double rate = amount * 60.0 / static_cast<double>(duration);
    auto it = resources->find(name);
    if (it != resources->end() && it->second) {
      it->second->BestPerMinute = std::max(it->second->BestPerMinute, rate);
    } else {
      // A resource with no entry, or a null one, gets a new entry with amount 0, so that the rate
      // has a place to be kept.
      GameData::ResourceEntry e;
      e.Amount = 0;
      e.Earned = true;
      e.BestPerMinute = rate;
      (*resources)[name] = e;
    }
  }
}

void GameplayStatTracker::ResetCurrentRun() {
  currentRunTasks = 0;
  currentRunDamageDealt = 0;
  currentRunDamageTaken = 0;
  currentRunResources = 0;
  CurrentRunKills = 0;
  CurrentRunBonusResources = 0;
  CurrentRunDistance = 0;
  CurrentRunSteps = 0;
  lastHeroPos = {0, 0};
  currentMapKey.reset();
  runStartTime = Now();
  RunInProgress = false;
  currentRunResourceAmounts.clear();
}

void GameplayStatTracker::BeginSession() {
  SessionDeaths = 0;
  SessionReaps = 0;
  SessionSteps = 0;
  SessionDuration = 0;
}

// Saves at once, so a later LoadState does not bring the old limit back.
void GameplayStatTracker::IncreaseMaxRunDistance(float amount) {
  if (!(amount > 0)) return;
  maxRunDistance += amount;
  SaveState();
}

// ---- Queries ----

const GameData::MapStatistics* GameplayStatTracker::GetMapStats(const engine::Asset* config) const {
  if (!config) return nullptr;
  auto it = mapStats.find(config->name);
  return it == mapStats.end() ? nullptr : &it->second;
}

// Null without a current map; otherwise the first use creates the entry, whereas GetMapStats just
// looks one up.
GameData::MapStatistics* GameplayStatTracker::GetOrCreateCurrentMapStats() {
  if (!currentMapKey) return nullptr;
  return &mapStats[*currentMapKey];
}

// ---- Save ----

void GameplayStatTracker::LoadState() {
  // Replaces the lasting figures with the saved ones, creating missing sections in the save data
  // on the way. The run in progress and the session are not touched, and without an Oracle nothing
  // changes.
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  GameData& data = root->saveData;
  if (!data.TaskRecords) data.TaskRecords.emplace();
  if (!data.General) data.General.emplace();

  taskRecords.clear();
  for (const auto& [id, rec] : *data.TaskRecords)
    if (rec) taskRecords[id] = *rec;

  const GameData::GeneralStats& g = *data.General;
  DistanceTravelled = g.DistanceTravelledAsDouble();
  DamageDealt = g.DamageDealtAsDouble();
  DamageTaken = g.DamageTakenAsDouble();
  HighestDistance = g.HighestDistance;
  TotalKills = g.TotalKills;
  SlimesKilled = g.SlimesKilled;
  TasksCompleted = g.TasksCompleted;
  Deaths = g.Deaths;
  TimesReaped = g.TimesReaped;
  BuffsCast = g.BuffsCast;
  CriticalHits = g.CriticalHits;
  TotalResourcesGathered = g.TotalResourcesGathered;
  LongestRun = g.LongestRun;
  ShortestRun = g.ShortestRun;
  AverageRun = g.AverageRun;
  recentRuns.clear();
  if (g.RecentRuns)
    for (const auto& r : *g.RecentRuns)
      if (r) recentRuns.push_back(*r);

  // A saved limit of 0 or less falls back to the default of 50.
  maxRunDistance = g.MaxRunDistance > 0 ? g.MaxRunDistance : DefaultMaxRunDistance;
  // A save without a next number continues from the newest kept run: after run 12 comes 13, and an
  // empty history starts at 1.
  if (g.NextRunNumber > 0)
    nextRunNumber = g.NextRunNumber;
  else if (!recentRuns.empty())
    nextRunNumber = recentRuns.back().RunNumber + 1;
  else
    nextRunNumber = 1;

  if (!data.MapStats) data.MapStats.emplace();
  mapStats.clear();
  for (const auto& [key, rec] : *data.MapStats) {
    if (!rec) continue;
    GameData::MapStatistics m = *rec;
    Widen(m.StepsDouble, m.Steps);
    Widen(m.LongestTrekDouble, m.LongestTrek);
    Widen(m.DamageDealtDouble, m.DamageDealt);
    Widen(m.DamageTakenDouble, m.DamageTaken);
    mapStats[key] = m;
  }
}

void GameplayStatTracker::SaveState() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  GameData& data = root->saveData;

  std::map<int32_t, GameData::Opt<GameData::TaskRecord>> tasks;
  for (const auto& [id, rec] : taskRecords) tasks[id] = rec;
  data.TaskRecords = std::move(tasks);

  // Starts from the stored section so that fields not assigned below survive the save.
  GameData::GeneralStats g = data.General ? *data.General : GameData::GeneralStats{};
  g.DistanceTravelledDouble = DistanceTravelled;
  g.HighestDistance = HighestDistance;
  g.TotalKills = TotalKills;
  g.SlimesKilled = SlimesKilled;
  g.TasksCompleted = TasksCompleted;
  g.Deaths = Deaths;
  g.DamageDealtDouble = DamageDealt;
  g.DamageTakenDouble = DamageTaken;
  g.TimesReaped = TimesReaped;
  g.BuffsCast = BuffsCast;
  g.CriticalHits = CriticalHits;
  g.TotalResourcesGathered = TotalResourcesGathered;
  g.RecentRuns = std::vector<GameData::Opt<GameData::RunRecord>>(recentRuns.begin(), recentRuns.end());
  g.LongestRun = LongestRun;
  g.ShortestRun = ShortestRun;
  g.AverageRun = AverageRun;
  g.MaxRunDistance = maxRunDistance;
  g.NextRunNumber = nextRunNumber;
  data.General = std::move(g);

  std::map<std::string, GameData::Opt<GameData::MapStatistics>> maps;
  for (const auto& [key, rec] : mapStats) maps[key] = rec;
  data.MapStats = std::move(maps);
}

}  // namespace Dunmarrow::Stats
