/*
 * Runs quests from start to hand-in, with progress kept partly in live QuestInstance objects and
 * partly in save records. Game events arrive through subscriptions made in Awake, raise counters
 * in both places where needed, and end in UpdateProgress, which measures the goals and sets
 * ReadyForTurnIn. A flip of that flag rebuilds the log through RefreshNoticeboard, whose rows call
 * back into CompleteQuest. CompleteQuest takes the cost, pays rewards, marks the record completed
 * and then starts whatever that unlocked. LoadState drops the live set and rebuilds it from the
 * records, so anything that must outlive a load has to be in the record.
 */
#include "quests/QuestManager.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/storage/Clock.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/DateText.h"
#include "foundation/utilities/AssetCache.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "progression/buffs/BuffRecipe.h"
#include "progression/cauldron/CauldronManager.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/PinnedQuestUIManager.h"
#include "quests/QuestEntryUI.h"
#include "quests/QuestUIManager.h"
#include "world/resources/ResourceManager.h"
#include "world/services/IAchievements.h"
#include "world/services/IBuffManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Quests {

using Harrowick::Oracle;
using Harrowick::SaveData::StaticReferences;
using Stats::GameplayStatTracker;
using Type = QuestData::RequirementType;

namespace {

// RetrySubscriptions makes one attempt per frame, so this is a number of frames: about four
// seconds at 60 frames per second, longer at a lower rate.
constexpr int kSubscriptionAttempts = 240;

// Shares its name with the Stats namespace. Lookup before :: ignores functions, so
// Stats::EnemyKillTracker and Stats() can stand side by side.
GameplayStatTracker* Stats() { return GameplayStatTracker::Instance(); }

// Met means that the id is in the save's CompletedNpcTasks. Both the start gate and the Meet goals
// rest on this test, and an empty id or an absent save counts as not met.
bool NpcMet(const std::string& id) {
  if (id.empty() || !Oracle::oracle) return false;
  const auto& met = Oracle::oracle->saveData.CompletedNpcTasks;
  return met && met->count(id) > 0;
}

// The gate of the townsperson: none, or met.
bool GateOpen(const QuestData& quest) { return quest.npcId.empty() || NpcMet(quest.npcId); }

std::string Lower(const std::string& s) {
  std::string out = s;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes above 127. The folding works byte by byte.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The log's name order: case folded first, then as written, so "apple" and "Apple" stay apart.
bool NameLess(const QuestData* a, const QuestData* b) {
  const std::string la = Lower(a->questName), lb = Lower(b->questName);
  if (la != lb) return la < lb;
  return a->questName < b->questName;
}

}  // namespace

// ---- Lifecycle ----

void QuestManager::Awake() {
  Singleton::Awake();
  // A second manager stops here, before it has subscribed to anything or touched the quest state.
  // OnDestroy makes the matching test.
  if (Instance() != this) return;
  const auto& loaded = Harrowick::Utilities::AssetCache::GetAll<QuestData>(questResourcePath);
  quests.assign(loaded.begin(), loaded.end());
  resourceManager = Upgrades::ResourceManager::Instance();
  killTracker = Stats::EnemyKillTracker::Instance();
  uiManager = QuestUIManager::Instance();
  statTracker = GameplayStatTracker::Instance();
  generationManager = DiscipleGenerationManager::Instance();
  cauldronManager = Upgrades::CauldronManager::Instance();
  Services::IQuestService::SetInstance(this);
  // Handlers are attached before LoadState fills the active set. Until then they walk an empty set
  // and change nothing.
  Subscribe();
  LoadState();
  UpdateAllProgressNextFrame();
  StartRoutine(RetrySubscriptions());
  // Handlers capture a raw this together with this weak pointer, and do nothing once it has
  // expired. That covers an event raised after the manager is gone.
  std::weak_ptr<int> alive = life();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) OnLoadDataHandler();
      },
      this);
}

void QuestManager::OnDestroy() {
  // Read before the base call, after which Instance() may no longer name this object. Without it
  // the real instance could skip its own clean-up.
  const bool wasInstance = Instance() == this;
  Singleton::OnDestroy();
  if (!wasInstance) return;
  Services::IQuestService::ClearInstance(this);
  Unsubscribe();
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  loadToken_ = 0;
}

// Keeps a reference to each source next to its token, so that Unsubscribe hands the token back to
// the object that issued it, even if the singleton has changed since.
void QuestManager::Subscribe() {
  std::weak_ptr<int> alive = life();
  if (Upgrades::ResourceManager* inv = resourceManager.get()) {
    subscribedInventory_ = inv;
    inventoryToken_ = inv->OnInventoryChanged.Subscribe(
        [this, alive] {
          if (!alive.expired()) OnInventoryChangedDebounced();
        },
        this);
    addedToken_ = inv->OnResourceAdded.Subscribe(
        [this, alive](Upgrades::Resource* r, double amount, bool bonus) {
          if (!alive.expired()) OnResourceAdded(r, amount, bonus);
        },
        this);
  }
  if (Stats::EnemyKillTracker* kills = killTracker.get()) {
    subscribedKills_ = kills;
    killToken_ = kills->OnKillRegistered.Subscribe(
        [this, alive](const Enemies::EnemyData* e) {
          if (!alive.expired()) OnKill(e);
        },
        this);
  }
  {
    Services::IBuffManager& buffs = Services::IBuffManager::Get();
    // The buff service is an interface and may or may not be an engine component. If it is one,
    // the reference tells later whether it still exists; if not, buffsTracked_ stays false and
    // Unsubscribe relies on the plain pointer.
    subscribedBuffs_ = dynamic_cast<engine::Component*>(&buffs);
    buffsTracked_ = subscribedBuffs_.get() != nullptr;
    buffManager_ = &buffs;
    buffToken_ = buffs.OnBuffCast.Subscribe(
        [this, alive](const Buffs::BuffRecipe* recipe, bool isAuto) {
          if (!alive.expired()) OnBuffCast(RecipeName(recipe), isAuto);
        },
        this);
  }
  if (Upgrades::CauldronManager* cauldron = cauldronManager.get()) {
    subscribedCauldron_ = cauldron;
    mixToken_ = cauldron->OnResourcesMixed.Subscribe(
        [this, alive](int32_t amount) {
          if (!alive.expired()) OnResourcesMixed(amount);
        },
        this);
  }
  EnsureStatTrackerSubscriptions();
}

void QuestManager::Unsubscribe() {
  if (auto* cauldron = subscribedCauldron_.get()) cauldron->OnResourcesMixed.Unsubscribe(mixToken_);
  mixToken_ = 0;
  // A tracked service is touched only while its reference still resolves, since buffManager_ is a
  // raw pointer that would otherwise dangle.
  if (buffManager_ && (!buffsTracked_ || subscribedBuffs_.get())) buffManager_->OnBuffCast.Unsubscribe(buffToken_);
  buffManager_ = nullptr;
  buffToken_ = 0;
  if (auto* inv = subscribedInventory_.get()) {
    inv->OnInventoryChanged.Unsubscribe(inventoryToken_);
    inv->OnResourceAdded.Unsubscribe(addedToken_);
  }
  if (auto* kills = subscribedKills_.get()) kills->OnKillRegistered.Unsubscribe(killToken_);
  if (statEventsSubscribed)
    if (auto* stats = subscribedStats_.get()) {
      stats->OnDistanceAdded.Unsubscribe(distanceToken_);
      stats->OnRunEnded.Unsubscribe(runEndToken_);
      stats->OnTaskCompletedEvent.Unsubscribe(taskToken_);
    }
  statEventsSubscribed = false;
  inventoryToken_ = addedToken_ = killToken_ = distanceToken_ = runEndToken_ = taskToken_ = 0;
}

// May be called repeatedly: the flag makes later calls return at once, so no handler is attached
// twice. When the tracker is absent nothing is changed, and the next call tries again.
void QuestManager::EnsureStatTrackerSubscriptions() {
  if (statEventsSubscribed) return;
  GameplayStatTracker* stats = statTracker.get();
  if (!stats) stats = GameplayStatTracker::Instance();
  if (!stats) return;
  statTracker = stats;
  subscribedStats_ = stats;
  std::weak_ptr<int> alive = life();
  distanceToken_ = stats->OnDistanceAdded.Subscribe(
      [this, alive](float d) {
        if (!alive.expired()) OnDistanceAdded(d);
      },
      this);
  runEndToken_ = stats->OnRunEnded.Subscribe(
      [this, alive](bool died) {
        if (!alive.expired()) OnRunEnded(died);
      },
      this);
  taskToken_ = stats->OnTaskCompletedEvent.Subscribe(
      [this, alive] {
        if (!alive.expired()) OnTaskCompleted();
      },
      this);
  statEventsSubscribed = true;
}

// Covers a stat tracker that wakes after this manager. It ends at the first success or when the
// attempts run out; after that, a data load still makes another attempt.
engine::Routine QuestManager::RetrySubscriptions() {
  for (int attempt = 0; attempt < kSubscriptionAttempts; ++attempt) {
    EnsureStatTrackerSubscriptions();
    if (statEventsSubscribed) co_return;
    co_await engine::WaitForNextFrame{};
  }
}

void QuestManager::UpdateAllProgressNextFrame() {
  Utilities::CoroutineUtils::RunNextFrame(this, [this] { UpdateAllProgress(); });
}

// Rebuilds the active set first, so the measurement queued for the next frame sees the quests of
// the loaded save.
void QuestManager::OnLoadDataHandler() {
  LoadState();
  UpdateAllProgressNextFrame();
  EnsureStatTrackerSubscriptions();
}

// ---- Save access ----

std::string QuestManager::RecipeName(const Buffs::BuffRecipe* recipe) { return recipe ? recipe->name : std::string(); }

// Null when there is no oracle. The pointer leads straight into the live save data, so writes
// through it change the save.
QuestManager::GameData* QuestManager::Save() { return Oracle::oracle ? &Oracle::oracle->saveData : nullptr; }

// Gives null alike for no save, no quest map, an unknown id and an empty slot. It creates nothing,
// which lets TryStartQuest read a null as a quest that was not started before.
QuestManager::QuestRecord* QuestManager::FindRecord(const std::string& questId) {
  GameData* d = Save();
  if (!d || !d->Quests) return nullptr;
  auto it = d->Quests->find(questId);
  if (it == d->Quests->end() || !it->second) return nullptr;
  return &*it->second;
}

// Save() is dereferenced without a test, so callers must have checked it first, as TryStartQuest
// and CompleteQuest do. A missing map or record is created on the way.
QuestManager::QuestRecord& QuestManager::EnsureRecord(const std::string& questId) {
  GameData& d = *Save();
  if (!d.Quests) d.Quests.emplace();
  auto& slot = (*d.Quests)[questId];
  if (!slot) slot.emplace();
  return *slot;
}

bool QuestManager::IsPinned(const std::string& questId) {
  GameData* d = Save();
  if (!d || !d->PinnedQuests) return false;
  return std::find(d->PinnedQuests->begin(), d->PinnedQuests->end(), questId) != d->PinnedQuests->end();
}

void QuestManager::TrackerRefreshPins() {
  if (auto* tracker = PinnedQuestUIManager::Instance()) tracker->RefreshPins();
}

void QuestManager::TrackerUpdateProgress() {
  if (auto* tracker = PinnedQuestUIManager::Instance()) tracker->UpdateProgress();
}

// ---- The active set ----

template <typename F>
void QuestManager::ForEachActive(F&& f) const {
  // Index-based: a handler may start quests (the set grows) while we walk it.
  for (size_t i = 0; i < active_.size(); ++i)
    if (QuestInstance* inst = active_[i].inst.get()) f(*inst);
}

// Freed slots stay in the vector with a null instance, hence the test of s.inst before its data is
// read.
QuestManager::QuestInstance* QuestManager::FindActiveMutable(const std::string& questId) const {
  if (questId.empty()) return nullptr;
  for (const Slot& s : active_)
    if (s.inst && s.inst->data && s.inst->data->questId == questId) return s.inst.get();
  return nullptr;
}

const QuestManager::QuestInstance* QuestManager::FindActive(const std::string& questId) const {
  return FindActiveMutable(questId);
}

// Reuses the slot freed last before growing the vector. Instances live on the heap, so the
// returned reference stays good when the vector reallocates. Slot order is therefore not start
// order: after slot 1 of 0, 1, 2 is freed, the next quest goes into 1.
QuestManager::QuestInstance& QuestManager::AddActive(std::unique_ptr<QuestInstance> inst) {
  if (!freeSlots_.empty()) {
    const size_t i = freeSlots_.back();
    freeSlots_.pop_back();
    active_[i].inst = std::move(inst);
    return *active_[i].inst;
  }
  active_.push_back(Slot{std::move(inst)});
  return *active_.back().inst;
}

// Empties the slot instead of erasing it, so the other quests keep their indices and a
// ForEachActive walk in progress skips none of them. The instance is destroyed here, and pointers
// to it go stale.
void QuestManager::RemoveActive(const std::string& questId) {
  for (size_t i = 0; i < active_.size(); ++i)
    if (active_[i].inst && active_[i].inst->data && active_[i].inst->data->questId == questId) {
      active_[i].inst.reset();
      freeSlots_.push_back(i);
      return;
    }
}

// Both lists must be cleared together: an index left in freeSlots_ would make AddActive write past
// the end of the emptied vector.
void QuestManager::ClearActive() {
  active_.clear();
  freeSlots_.clear();
}

// The pointers are borrowed and hold until the quest is removed or the set is cleared, for example
// by a load.
std::vector<const QuestManager::QuestInstance*> QuestManager::Active() const {
  std::vector<const QuestInstance*> out;
  ForEachActive([&](QuestInstance& inst) { out.push_back(&inst); });
  return out;
}

std::vector<std::string> QuestManager::ActiveQuestIds() const {
  std::vector<std::string> out;
  ForEachActive([&](QuestInstance& inst) { out.push_back(inst.data->questId); });
  return out;
}

std::vector<std::string> QuestManager::ReadyQuestIds() const {
  std::vector<std::string> out;
  ForEachActive([&](QuestInstance& inst) {
    if (inst.ReadyForTurnIn) out.push_back(inst.data->questId);
  });
  return out;
}

// ---- Queries ----

const QuestData* QuestManager::GetQuestData(const std::string& questId) const {
  // If two definitions share an id, the first in the list is returned.
  if (questId.empty()) return nullptr;
  for (const QuestData* q : quests)
    if (q && q->questId == questId) return q;
  return nullptr;
}

bool QuestManager::IsQuestCompleted(const QuestData* quest) const {
  if (!quest || !Oracle::oracle) return false;
  const QuestRecord* rec = FindRecord(quest->questId);
  return rec && rec->Completed;
}

bool QuestManager::IsQuestInProgress(const std::string& questId) const {
  return !questId.empty() && FindActiveMutable(questId) != nullptr;
}

bool QuestManager::HasQuestsReadyForTurnIn() const {
  bool any = false;
  ForEachActive([&](QuestInstance& inst) { any = any || inst.ReadyForTurnIn; });
  return any;
}

bool QuestManager::IsInstantQuest(const QuestData* quest) {
  return quest && quest->HasRequirement(Type::Instant);
}

// Enemies are compared by address, so the kill must carry the same EnemyData object that the goal
// refers to. A Kill goal with an empty list does not match here; OnKill handles that case itself.
bool QuestManager::ContainsEnemy(const QuestData* quest, const Enemies::EnemyData* enemy) {
  if (!quest || !enemy) return false;
  for (const Requirement& r : quest->requirements) {
    if (r.type != Type::Kill) continue;
    for (const auto& e : r.enemies)
      if (e.get() == enemy) return true;
  }
  return false;
}

// A prerequisite counts only once its record is marked completed; being in progress is not enough.
// A quest without prerequisites passes.
bool QuestManager::AreRequirementsMet(const QuestData* quest) const {
  if (!quest) return false;
  for (const auto& pre : quest->requiredQuests) {
    const QuestData* p = pre.get();
    if (!p) {
      // A named prerequisite the content lacks can never be met; an empty entry is ignored.
      if (pre.empty()) continue;
      return false;
    }
    const QuestRecord* rec = FindRecord(p->questId);
    if (!rec || !rec->Completed) return false;
  }
  return true;
}

// ---- Measuring ----

double QuestManager::GoalCurrent(const Requirement& req, const QuestRecord* rec, const QuestInstance* live) {
  // Returns the raw amount, not capped at the target. Kill and listed buff counts come from the
  // live instance if one is given and from the save record otherwise, so a quest can also be
  // measured without being active. Totals such as critical hits are lifetime figures less the
  // baseline taken at the start: 120 at the start and 150 now gives 30.
  GameplayStatTracker* stats = Stats();
  switch (req.type) {
    case Type::Resource: {
      auto* inv = Upgrades::ResourceManager::Instance();
      return inv ? inv->GetAmount(req.resource.get()) : 0.0;
    }
    case Type::Kill: {
      // An empty enemy list means that any kill counts. Those kills have a counter of their own,
      // saved under the key "ANY" among the enemy names.
      if (req.enemies.empty()) {
        if (live) return live->anyKillCount;
        if (!rec || !rec->KillProgress) return 0;
        auto it = rec->KillProgress->find("ANY");
        return it == rec->KillProgress->end() ? 0 : it->second;
      }
      double sum = 0;
      for (const auto& e : req.enemies) {
        const Enemies::EnemyData* kind = e.get();
        if (!kind) continue;
        if (live) {
          auto it = live->killCounts.find(kind);
          if (it != live->killCounts.end()) sum += it->second;
        } else if (rec && rec->KillProgress) {
          auto it = rec->KillProgress->find(kind->name);
          if (it != rec->KillProgress->end()) sum += it->second;
        }
      }
      return sum;
    }
    case Type::DistanceRun:
      // No baseline is subtracted, so a value the tracker already held before the quest started
      // counts toward the goal.
      return stats ? stats->LongestRun : 0.0;
    case Type::DistanceTravel:
      return rec ? rec->DistanceTravelProgress : 0.0;
    case Type::BuffCast: {
      // Without a list of recipes the goal follows the lifetime cast total since the baseline.
      // With a list, the counts per recipe kept by OnBuffCast are added up.
      if (req.buffs.empty()) {
        const double lifetime = stats ? stats->BuffsCast : 0;
        return lifetime - (rec && rec->BuffCastBaselineSet ? rec->BuffCastBaseline : 0);
      }
      double sum = 0;
      for (const std::string& recipe : req.buffs) {
        if (recipe.empty()) continue;
        if (live) {
          auto it = live->buffCastCounts.find(recipe);
          if (it != live->buffCastCounts.end()) sum += it->second;
        } else if (rec && rec->BuffCastProgress) {
          auto it = rec->BuffCastProgress->find(recipe);
          if (it != rec->BuffCastProgress->end()) sum += it->second;
        }
      }
      return sum;
    }
    case Type::CriticalStrike: {
      const double lifetime = stats ? stats->CriticalHits : 0;
      return lifetime - (rec && rec->CriticalBaselineSet ? rec->CriticalBaseline : 0);
    }
    case Type::ResourcesGathered: {
      const double lifetime = stats ? stats->TotalResourcesGathered : 0;
      return lifetime - (rec && rec->ResourcesBaselineSet ? rec->ResourcesBaseline : 0);
    }
    case Type::TasksCompleted: {
      const double lifetime = stats ? stats->TasksCompleted : 0;
      return lifetime - (rec && rec->TasksBaselineSet ? rec->TasksBaseline : 0);
    }
    case Type::CauldronMix:
      return rec ? rec->CauldronMixProgress : 0.0;
    // MeasureProgress settles these two kinds itself, so they have no amount to report here.
    case Type::Instant:
    case Type::Meet:
      return 0;
  }
  return 0;
}

// The result is the mean of the goals, each held between 0 and 1, so a surplus on one cannot make
// up for another. Holding 25 of 10 gives 1 and 3 of 4 kills gives 0.75, so the quest stands at
// 0.875. The mean reaches 1 when each goal is full; a quest without goals stays at 0.
float QuestManager::MeasureProgress(const QuestData& data, const QuestRecord* rec, const QuestInstance* live) {
  if (data.requirements.empty()) return 0.0f;
  float sum = 0;
  for (const Requirement& req : data.requirements) {
    float ratio = 0;
    if (req.type == Type::Instant) {
      ratio = 1;
    } else if (req.type == Type::Meet) {
      ratio = NpcMet(req.meetNpcId) ? 1.0f : 0.0f;
    } else if (static_cast<int32_t>(req.type) > static_cast<int32_t>(Type::CauldronMix) ||
               static_cast<int32_t>(req.type) < 0) {
      // A type value outside the range counts as nothing, which holds the mean below 1 and keeps
      // the quest from becoming ready.
      ratio = 0;
    } else if (req.amount > 0) {
      ratio = static_cast<float>(GoalCurrent(req, rec, live) / req.amount);
    }
    sum += std::clamp(ratio, 0.0f, 1.0f);
  }
  return sum / static_cast<float>(data.requirements.size());
}

// Adds up the need per resource before comparing. With goals of 30 and 20 on one resource and 40
// held, each goal alone looks full, yet the need is 50 and the answer is false. Without resource
// goals it is true even when there is no inventory.
bool QuestManager::CanPayResourceGoals(const QuestData& data) {
  std::map<const Upgrades::Resource*, double> needed;
  for (const Requirement& req : data.requirements)
    if (req.type == Type::Resource && req.resource.get() && req.amount > 0) needed[req.resource.get()] += req.amount;
  if (needed.empty()) return true;
  auto* inv = Upgrades::ResourceManager::Instance();
  if (!inv) return false;
  for (const auto& [resource, amount] : needed)
    if (inv->GetAmount(resource) < amount) return false;
  return true;
}

void QuestManager::UpdateProgress(QuestInstance& inst) {
  if (!inst.data) return;
  const QuestRecord* rec = FindRecord(inst.data->questId);
  const float progress = MeasureProgress(*inst.data, rec, &inst);
  // The row is written before the readiness check because a refresh further down clears the log
  // and replaces the rows.
  if (QuestEntryUI* row = inst.ui.get()) {
    row->SetProgress(progress);
    row->UpdateGoalText(inst.data);
  }
  // Two goals on one resource are each met by the same held amount; the hand-in pays both.
  const bool ready = progress >= 1.0f && CanPayResourceGoals(*inst.data);
  // The log is rebuilt only on a change, since readiness decides a row's category. A rebuild
  // itself measures all quests and comes back here, so during one the change is only noted and
  // RefreshNoticeboard runs again at its end.
  if (ready != inst.ReadyForTurnIn) {
    inst.ReadyForTurnIn = ready;
    if (_isRefreshingNoticeboard)
      _pendingRefresh = true;
    else
      RefreshNoticeboard();
  }
  if (!updatingAll_) TrackerUpdateProgress();
}

void QuestManager::UpdateAllProgress() {
  // The tracker rewrites its rows once for the whole pass, not once per quest.
  const bool outer = !updatingAll_;
  updatingAll_ = true;
  ForEachActive([&](QuestInstance& inst) { UpdateProgress(inst); });
  if (outer) {
    updatingAll_ = false;
    TrackerUpdateProgress();
  }
}

// ---- Starting ----

void QuestManager::LoadState() {
  GameData* d = Save();
  if (!d) return;
  // With the map in place before any quest starts, the records made by TryStartQuest have
  // somewhere to go. Clearing the active set loses no saved counts, as TryStartQuest reads them
  // back.
  if (!d->Quests) d->Quests.emplace();
  ClearActive();
  StartAvailableQuests();
  RefreshNoticeboard();
  StaticReferences::UpdateCompletionPercentage();
}

void QuestManager::StartAvailableQuests() {
  // By index: starting a quest never changes the definitions, but keep it robust to reloads.
  for (size_t i = 0; i < quests.size(); ++i) {
    const QuestData* q = quests[i];
    if (!q || !GateOpen(*q)) continue;
    TryStartQuest(q);
  }
}

// Returns true only if the quest was added to the active set now. It serves both new quests and
// those resumed after a load; an existing record that is not completed marks the second case.
bool QuestManager::TryStartQuest(const QuestData* quest) {
  if (!quest || !Save() || !GateOpen(*quest)) return false;
  if (quest->questId.empty()) return false;
  if (!AreRequirementsMet(quest) || FindActiveMutable(quest->questId)) return false;
  QuestRecord* existing = FindRecord(quest->questId);
  if (existing && existing->Completed) return false;

  auto inst = std::make_unique<QuestInstance>();
  inst->data = quest;
  // Must be read before EnsureRecord, which creates the record and would make each quest look
  // resumed. It limits automatic pinning to the first start, so a quest the player unpinned is not
  // pinned again on the next load.
  const bool isNew = existing == nullptr;
  QuestRecord& rec = EnsureRecord(quest->questId);

  GameplayStatTracker* stats = Stats();
  // Each baseline is taken once and saved with its flag, so a resumed quest keeps its starting
  // point. Started at 400 gathered and loaded again at 450, it still shows 50.
  if (!rec.BuffCastBaselineSet && quest->HasRequirement(Type::BuffCast)) {
    rec.BuffCastBaseline = stats ? stats->BuffsCast : 0;
    rec.BuffCastBaselineSet = true;
  }
  if (!rec.CriticalBaselineSet && quest->HasRequirement(Type::CriticalStrike)) {
    rec.CriticalBaseline = stats ? stats->CriticalHits : 0;
    rec.CriticalBaselineSet = true;
  }
  if (!rec.ResourcesBaselineSet && quest->HasRequirement(Type::ResourcesGathered)) {
    rec.ResourcesBaseline = stats ? stats->TotalResourcesGathered : 0;
    rec.ResourcesBaselineSet = true;
  }
  if (!rec.TasksBaselineSet && quest->HasRequirement(Type::TasksCompleted)) {
    rec.TasksBaseline = stats ? stats->TasksCompleted : 0;
    rec.TasksBaselineSet = true;
  }

  // Copies the saved counts into the live instance. The save keys kills by enemy name and the
  // instance by EnemyData pointer, so this is where names are matched to objects again.
  for (const Requirement& req : quest->requirements) {
    if (req.type == Type::Kill) {
      if (req.enemies.empty()) {
        inst->anyKillCount = 0;
        if (rec.KillProgress)
          if (auto it = rec.KillProgress->find("ANY"); it != rec.KillProgress->end()) inst->anyKillCount = it->second;
      }
      for (const auto& e : req.enemies) {
        const Enemies::EnemyData* kind = e.get();
        if (!kind) continue;
        double count = 0;
        if (rec.KillProgress)
          if (auto it = rec.KillProgress->find(kind->name); it != rec.KillProgress->end()) count = it->second;
        inst->killCounts[kind] = count;
      }
    } else if (req.type == Type::BuffCast) {
      for (const std::string& recipe : req.buffs) {
        if (recipe.empty()) continue;
        int32_t count = 0;
        if (rec.BuffCastProgress)
          if (auto it = rec.BuffCastProgress->find(recipe); it != rec.BuffCastProgress->end()) count = it->second;
        inst->buffCastCounts[recipe] = count;
      }
    }
  }

  QuestInstance& added = AddActive(std::move(inst));
  GameData& d = *Save();
  // An automatic pin is added at the front and only while there is room. Unlike TogglePinned, it
  // does not push out a pin that is already there.
  if (isNew && (StaticReferences::AutoPinActiveQuests() || quest->autoPin) && !IsInstantQuest(quest) &&
      !IsPinned(quest->questId)) {
    if (!d.PinnedQuests) d.PinnedQuests.emplace();
    if (static_cast<int>(d.PinnedQuests->size()) < MaxPins) {
      d.PinnedQuests->insert(d.PinnedQuests->begin(), quest->questId);
      TrackerRefreshPins();
    }
  }
  // The quest has to be in the active set by now: if it is ready at once, this call rebuilds the
  // log from that set.
  UpdateProgress(added);
  TrackerUpdateProgress();
  return true;
}

// ---- Counting ----

void QuestManager::OnInventoryChangedDebounced() {
  // The first inventory change in a frame measures all quests and further ones in that frame are
  // dropped. After three changes in one frame, the figures can therefore lag behind until
  // something else measures them.
  const int64_t frame = engine::Time::frameCount();
  if (frame == _lastProgressUpdateFrame) return;
  _lastProgressUpdateFrame = frame;
  UpdateAllProgress();
}

void QuestManager::OnResourceAdded(Upgrades::Resource*, double amount, bool) {
  // Written as a negation so that NaN is turned away along with zero and negative amounts.
  if (!(amount > 0)) return;
  ForEachActive([&](QuestInstance& inst) {
    if (inst.data->HasRequirement(Type::ResourcesGathered)) UpdateProgress(inst);
  });
}

// One kill raises each matching counter of a quest once, however many of its goals name the enemy.
// A null enemy counts only toward goals that accept any kill.
void QuestManager::OnKill(const Enemies::EnemyData* stats) {
  ForEachActive([&](QuestInstance& inst) {
    const QuestData& q = *inst.data;
    bool any = false, listed = false;
    for (const Requirement& r : q.requirements) {
      if (r.type != Type::Kill) continue;
      if (r.enemies.empty()) any = true;
    }
    listed = stats && ContainsEnemy(&q, stats);
    if (!any && !listed) return;
    QuestRecord* rec = FindRecord(q.questId);
    // The map must exist before the counters are written through it below. Live count and record
    // are updated in the same step, so a save at any later moment holds the current number.
    if (rec && !rec->KillProgress) rec->KillProgress.emplace();
    if (any) {
      inst.anyKillCount += 1;
      if (rec) (*rec->KillProgress)["ANY"] = inst.anyKillCount;
    }
    if (listed) {
      double& count = inst.killCounts[stats];
      count += 1;
      if (rec) (*rec->KillProgress)[stats->name] = count;
    }
    UpdateProgress(inst);
  });
}

// Distance is kept in the record alone, with no live counterpart, and GoalCurrent reads it from
// there. A quest started halfway counts only what is added afterwards.
void QuestManager::OnDistanceAdded(float dist) {
  if (!(dist > 0)) return;
  ForEachActive([&](QuestInstance& inst) {
    if (!inst.data->HasRequirement(Type::DistanceTravel)) return;
    if (QuestRecord* rec = FindRecord(inst.data->questId)) rec->DistanceTravelProgress += dist;
    UpdateProgress(inst);
  });
}

// Remeasures all quests because DistanceRun goals read the tracker directly and have no counter
// here to raise.
void QuestManager::OnRunEnded(bool) { UpdateAllProgress(); }

void QuestManager::OnTaskCompleted() {
  ForEachActive([&](QuestInstance& inst) {
    if (inst.data->HasRequirement(Type::TasksCompleted)) UpdateProgress(inst);
  });
}

void QuestManager::OnBuffCast(const std::string& name, bool isAuto) {
  ForEachActive([&](QuestInstance& inst) {
    if (!inst.data->HasRequirement(Type::BuffCast)) return;
    // Decides whether this cast raises the recipe's counter: some goal must list the recipe and,
    // if the cast was automatic, accept automatic casts. A flag is used so that several matching
    // goals still add only one.
    bool counts = false;
    for (const Requirement& r : inst.data->requirements) {
      if (r.type != Type::BuffCast || r.buffs.empty()) continue;
      if (std::find(r.buffs.begin(), r.buffs.end(), name) == r.buffs.end()) continue;
      if (r.includeAutoCasts || !isAuto) counts = true;
    }
    if (!counts || name.empty()) {
      UpdateProgress(inst);  // a cast of any buff moves the goals without a list
      return;
    }
    int32_t& count = inst.buffCastCounts[name];
    count += 1;
    if (QuestRecord* rec = FindRecord(inst.data->questId)) {
      if (!rec->BuffCastProgress) rec->BuffCastProgress.emplace();
      (*rec->BuffCastProgress)[name] = count;
    }
    UpdateProgress(inst);
  });
}

// Adds the mixed amount and not one per mix, so mixing 5 moves the goal by 5.
void QuestManager::OnResourcesMixed(int amount) {
  if (amount <= 0) return;
  ForEachActive([&](QuestInstance& inst) {
    if (!inst.data->HasRequirement(Type::CauldronMix)) return;
    if (QuestRecord* rec = FindRecord(inst.data->questId)) rec->CauldronMixProgress += amount;
    UpdateProgress(inst);
  });
}

// The id is not stored here. Gates and Meet goals look in CompletedNpcTasks, so it has to be
// recorded there before this call for anything to open.
void QuestManager::OnNpcMet(const std::string& id) {
  if (id.empty()) return;
  StartAvailableQuests();
  Services::IAchievements::Get().NotifyNpcMet(id);
  UpdateAllProgress();
  RefreshNoticeboard();
}

// ---- Pins ----

void QuestManager::TogglePinned(const std::string& questId) {
  GameData* d = Save();
  if (!d || questId.empty()) return;
  // Instant quests cannot be pinned by hand, just as the automatic pinning passes over them.
  if (IsInstantQuest(GetQuestData(questId))) return;
  if (!d->PinnedQuests) d->PinnedQuests.emplace();
  auto& pins = *d->PinnedQuests;
  if (auto it = std::find(pins.begin(), pins.end(), questId); it != pins.end()) {
    pins.erase(it);
  } else {
    // The newest pin goes to the front and the oldest fall off the back. If MaxPins were 3 and the
    // pins A, B, C, pinning D would leave D, A, B.
    pins.insert(pins.begin(), questId);
    while (static_cast<int>(pins.size()) > MaxPins) pins.pop_back();
  }
  TrackerRefreshPins();
  RefreshNoticeboard();
}

// ---- The hand-in ----

bool QuestManager::TurnIn(const std::string& questId) { return CompleteQuest(questId); }

// Returns false without completing the quest if it is not active, not ready or cannot be paid for.
// The cost is taken before any reward is given, and the record is marked completed before new
// quests are started.
bool QuestManager::CompleteQuest(const std::string& questId) {
  QuestInstance* inst = FindActiveMutable(questId);
  GameData* d = Save();
  if (!inst || !inst->data || !d) return false;
  const QuestData& q = *inst->data;
  // The goals are measured again now: the inventory's once-a-frame update may be stale.
  UpdateProgress(*inst);
  // Looked up again because the measurement can rebuild the log and run other code, after which
  // the earlier pointer may no longer be current.
  inst = FindActiveMutable(questId);
  if (!inst || !inst->ReadyForTurnIn) return false;
  QuestRecord& rec = EnsureRecord(q.questId);
  if (rec.Completed) return false;

  Upgrades::ResourceManager* inv = resourceManager.get();
  if (!inv) inv = Upgrades::ResourceManager::Instance();
  // A quest that neither takes nor gives resources can be handed in without an inventory; any
  // other is refused.
  const bool pays = !q.rewards.empty() || q.HasRequirement(Type::Resource);
  if (pays && !inv) {
    engine::Log::Warning("Quest \"{}\" cannot be handed in without the inventory.", q.questId);
    return false;
  }
  if (inv) {
    if (!CanPayResourceGoals(q)) return false;
    // Each way out from here on must reach EndBatch, including the refusal below, or the inventory
    // would be left in an open batch.
    inv->BeginBatch();
    bool paid = true;
    for (const Requirement& req : q.requirements) {
      if (req.type != Type::Resource || !req.resource.get() || req.amount <= 0) continue;
      if (!inv->Spend(req.resource.get(), req.amount)) {
        paid = false;
        break;
      }
    }
    if (!paid) {
      // Checked just above, so this is a spend refused for another reason: no reward is paid
      // for a cost that was not.
      engine::Log::Warning("Quest \"{}\" was not handed in: its cost could not be paid.", q.questId);
      inv->EndBatch();
      return false;
    }
    for (const QuestData::Reward& reward : q.rewards)
      if (reward.resource.get() && reward.amount > 0) inv->Add(reward.resource.get(), reward.amount, false, false, true);
    inv->EndBatch();
  }

  // Set before StartAvailableQuests runs, since prerequisites look for this flag and TryStartQuest
  // uses it to keep a finished quest from starting again.
  rec.Completed = true;
  rec.CompletedTimestamp = Harrowick::SaveData::DateText::ToTicks(engine::Clock::UtcNow());
  // Counters and baselines have no further use once the quest is done. The record itself stays,
  // because its completed flag and timestamp feed prerequisites and the log's finished list.
  rec.KillProgress.reset();
  rec.BuffCastProgress.reset();
  rec.DistanceTravelProgress = 0;
  rec.CauldronMixProgress = 0;
  rec.BuffCastBaseline = 0;
  rec.BuffCastBaselineSet = false;
  rec.CriticalBaseline = 0;
  rec.CriticalBaselineSet = false;
  rec.ResourcesBaseline = 0;
  rec.ResourcesBaselineSet = false;
  rec.TasksBaseline = 0;
  rec.TasksBaselineSet = false;

  Services::IBuffManager& buffs = Services::IBuffManager::Get();
  if (q.unlockBuffSlots > 0) buffs.UnlockSlots(q.unlockBuffSlots);
  if (q.unlockAutoBuffSlots > 0) buffs.UnlockAutoSlots(q.unlockAutoBuffSlots);
  if (q.maxDistanceIncrease > 0) {
    GameplayStatTracker* stats = statTracker.get();
    if (!stats) stats = GameplayStatTracker::Instance();
    if (stats) stats->IncreaseMaxRunDistance(q.maxDistanceIncrease);
  }
  if (q.disciplePercentReward > 0) {
    // The saved percentage is raised first, so that it is already in place when the rates are
    // refreshed.
    d->DisciplePercent += q.disciplePercentReward;
    if (!generationManager) generationManager = DiscipleGenerationManager::Instance();
    if (DiscipleGenerationManager* disciples = generationManager.get()) disciples->RefreshRates();
  }
  // Recorded before StartAvailableQuests, so quests gated by this townsperson can start in the
  // same hand-in.
  if (!q.npcId.empty()) {
    if (!d->CompletedNpcTasks) d->CompletedNpcTasks.emplace();
    d->CompletedNpcTasks->insert(q.npcId);
  }

  if (QuestEntryUI* row = inst->ui.get()) {
    row->SetProgress(0);  // a second click on the old row before it goes does nothing
    if (QuestUIManager* log = uiManager ? uiManager.get() : QuestUIManager::Instance()) log->RemoveEntry(row);
  }
  // Taken from the quest's data because questId may refer to the string held by the row's own
  // turn-in callback, and that row has just been removed. The parameter is not used after this
  // point.
  const std::string id = q.questId;
  // Destroys the instance, so inst must not be used below. The row was dealt with above for that
  // reason.
  RemoveActive(id);
  StartAvailableQuests();

  if (StaticReferences::AutoPinActiveQuests()) {
    if (!d->PinnedQuests) d->PinnedQuests.emplace();
    if (static_cast<int>(d->PinnedQuests->size()) < MaxPins) {
      // Picks the first active quest, in slot order, that is neither pinned nor instant, and puts
      // it at the front of the pins.
      const QuestInstance* next = nullptr;
      ForEachActive([&](QuestInstance& a) {
        if (!next && !IsPinned(a.data->questId) && !IsInstantQuest(a.data)) next = &a;
      });
      if (next) {
        d->PinnedQuests->insert(d->PinnedQuests->begin(), next->data->questId);
        TrackerRefreshPins();
      }
    }
  }
  RefreshNoticeboard();
  Harrowick::EventHandler::QuestHandin(id);
  StaticReferences::UpdateCompletionPercentage();
  if (d->PinnedQuests) {
    auto& pins = *d->PinnedQuests;
    // If the finished quest was pinned, its pin goes and the tracker rebuilds its pins; otherwise
    // only the progress is updated.
    if (auto it = std::find(pins.begin(), pins.end(), id); it != pins.end()) {
      pins.erase(it);
      TrackerRefreshPins();
    } else {
      TrackerUpdateProgress();
    }
  }
  // A failed save is logged and does not undo the hand-in: the quest stays completed in memory and
  // the caller still gets true.
  try {
    Harrowick::EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("Immediate save after quest completion failed: {}", e.what());
  }
  return true;
}

// ---- The log ----

void QuestManager::RefreshNoticeboard() {
  // The log wakes when it is first shown, which may be after this manager woke.
  if (!uiManager) uiManager = QuestUIManager::Instance();
  QuestUIManager* log = uiManager.get();
  if (!log) return;
  // A rebuild can ask for another one through UpdateProgress. The request is noted and served once
  // at the end, which avoids filling the log from two calls at the same time.
  if (_isRefreshingNoticeboard) {
    _pendingRefresh = true;
    return;
  }
  _isRefreshingNoticeboard = true;
  log->Clear();
  // The old rows have just been cleared, so their references are dropped before the measurement
  // below could write to them.
  ForEachActive([](QuestInstance& inst) { inst.ui.reset(); });
  // Readiness must be current before the rows are sorted, because it decides which category each
  // quest goes into.
  UpdateAllProgress();

  std::vector<std::string> pins;
  if (GameData* d = Save(); d && d->PinnedQuests)
    for (const auto& id : *d->PinnedQuests)
      if (id) pins.push_back(*id);

  std::vector<std::pair<QuestInstance*, QuestUIManager::QuestCategory>> rows;
  // Keeps the order of the pins. The search through rows guards against an id that is pinned
  // twice, which would otherwise give one quest two rows.
  auto pinnedIn = [&](bool ready) {
    for (const std::string& id : pins)
      if (QuestInstance* inst = FindActiveMutable(id); inst && inst->ReadyForTurnIn == ready)
        if (std::none_of(rows.begin(), rows.end(), [&](auto& r) { return r.first == inst; }))
          rows.emplace_back(inst, ready ? QuestUIManager::QuestCategory::Ready : QuestUIManager::QuestCategory::Pinned);
  };
  // Takes only unpinned quests, so nothing added by pinnedIn appears a second time. Sorting by
  // name hides the slot order, which changes as slots are reused.
  auto byName = [&](bool ready) {
    std::vector<QuestInstance*> list;
    ForEachActive([&](QuestInstance& inst) {
      if (inst.ReadyForTurnIn == ready && !IsPinned(inst.data->questId)) list.push_back(&inst);
    });
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return NameLess(a->data, b->data); });
    for (QuestInstance* inst : list)
      rows.emplace_back(inst, ready ? QuestUIManager::QuestCategory::Ready : QuestUIManager::QuestCategory::Active);
  };
  // The order of these four calls is the order of the rows, and the counts are differences in size
  // between them. With 3 rows after the ready ones, 5 after the pinned and 9 at the end, the
  // counts are 3, 2 and 4. Ready quests count as ready whether pinned or not.
  pinnedIn(true);
  byName(true);
  const size_t readyCount = rows.size();
  pinnedIn(false);
  const size_t pinnedCount = rows.size() - readyCount;
  byName(false);
  const size_t activeCount = rows.size() - readyCount - pinnedCount;

  for (auto& [inst, category] : rows) {
    // The callback owns a copy of the id and a reference to the manager instead of pointing at the
    // instance, which may be gone by the time the button is pressed.
    const std::string id = inst->data->questId;
    engine::Ref<QuestManager> self(this);
    QuestEntryUI* row = log->CreateEntry(
        inst->data,
        [self, id] {
          if (QuestManager* m = self.get()) m->CompleteQuest(id);
        },
        true, false, category);
    // Attached before the measurement, so UpdateProgress fills in the new row.
    inst->ui = row;
    UpdateProgress(*inst);
  }

  std::vector<std::pair<const QuestData*, int64_t>> done;
  for (const QuestData* q : quests) {
    if (!q || FindActiveMutable(q->questId)) continue;
    if (const QuestRecord* rec = FindRecord(q->questId); rec && rec->Completed) done.emplace_back(q, rec->CompletedTimestamp);
  }
  // Latest completion first; equal timestamps keep the order of the quest list.
  std::stable_sort(done.begin(), done.end(), [](auto& a, auto& b) { return a.second > b.second; });
  for (auto& [q, stamp] : done) log->CreateEntry(q, nullptr, false, true, QuestUIManager::QuestCategory::Auto);

  log->UpdateCategoryVisibility(static_cast<int>(readyCount), static_cast<int>(pinnedCount),
                                static_cast<int>(activeCount), static_cast<int>(done.size()));
  // Lowered before the repeat, since the nested call would otherwise stop at its own guard.
  // However many requests came in, one more rebuild answers them, and it repeats only if readiness
  // changes again.
  _isRefreshingNoticeboard = false;
  if (_pendingRefresh) {
    _pendingRefresh = false;
    RefreshNoticeboard();
  }
}

}  // namespace Dunmarrow::Quests
