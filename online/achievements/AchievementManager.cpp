/*
 * Unlocks achievements when NPCs are met, quests are handed in or statistics reach a milestone.
 * Each path ends in TryUnlockMobile, which reports at once if signed in and otherwise parks the id
 * and asks for a sign-in; a successful sign-in then retries the parked ids. Ids in reported_ are
 * skipped, so callers can repeat their checks freely. OnEnable remembers the objects it subscribes
 * to, because OnDisable must unsubscribe from those same ones.
 */
#include "online/achievements/AchievementManager.h"

#include <algorithm>
#include <array>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "world/quests/QuestUtils.h"
#include "world/services/IBuffManager.h"
#include "world/services/IRunLoop.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow {

using Platform::GameServices;

namespace {

struct NpcRow {
  const char* npcId;
  const char* achievementId;
};
// Read by both NotifyNpcMet and CatchUp, so a new row works for live meetings and for loaded saves
// alike.
constexpr std::array<NpcRow, 4> kNpcRows{{
    {"Ivan1", "MeetIvan"},
    {"Farmers1", "MeetFarmers"},
    {"Barkley1", "MeetBarkley"},
    {"OldTimer1", "MeetOldTimer"},
}};

// Each measure needs a case in the switch of EvaluateMobileStatMilestones; without one its value
// would stay 0 and its rows would never unlock.
enum class Measure { Distance, Kilometres, Tasks, Buffs, Deaths, EvaLevel, IvanLevel };
struct Milestone {
  Measure measure;
  double atLeast;
  const char* achievementId;
};
// In the order they are tested; the statistics rows first, the save's levels last.
constexpr std::array<Milestone, 27> kMilestones{{
    {Measure::Distance, 100, "Reached100"},
    {Measure::Distance, 1000, "Reached1000"},
    {Measure::Distance, 10000, "Reached10000"},
    {Measure::Kilometres, 1, "Kilometers1"},
    {Measure::Kilometres, 100, "Kilometers100"},
    {Measure::Kilometres, 1000, "Kilometers1000"},
    {Measure::Tasks, 100, "Tasks100"},
    {Measure::Tasks, 5000, "Tasks5k"},
    {Measure::Tasks, 25000, "Tasks25k"},
    {Measure::Buffs, 10, "Buffs1"},
    {Measure::Buffs, 100, "Buffs2"},
    {Measure::Buffs, 1000, "Buffs3"},
    {Measure::Buffs, 2500, "Buffs4"},
    {Measure::Buffs, 9001, "Buffs5"},
    {Measure::Deaths, 10, "Die10"},
    {Measure::Deaths, 250, "Die250"},
    {Measure::Deaths, 1000, "Die1000"},
    {Measure::EvaLevel, 10, "EvaLevel10"},
    {Measure::EvaLevel, 50, "EvaLevel50"},
    {Measure::EvaLevel, 100, "EvaLevel100"},
    {Measure::EvaLevel, 200, "EvaLevel200"},
    {Measure::EvaLevel, 500, "EvaLevel500"},
    {Measure::IvanLevel, 10, "IvanLevel10"},
    {Measure::IvanLevel, 50, "IvanLevel50"},
    {Measure::IvanLevel, 100, "IvanLevel100"},
    {Measure::IvanLevel, 500, "IvanLevel500"},
    {Measure::IvanLevel, 1000, "IvanLevel1000"},
}};

}  // namespace

// Tries the registered instance first, then searches the scene, and creates an object only when
// both fail. The result can therefore be a new manager, made by the call itself.
AchievementManager* AchievementManager::Instance() {
  if (auto* m = Existing()) return m;
  auto& rt = engine::Runtime::Current();
  if (auto* m = rt.FindObjectOfType<AchievementManager>()) return m;
  return rt.CreateObject("AchievementManager")->AddComponent<AchievementManager>();
}

void AchievementManager::Awake() {
  Singleton::Awake();
  // A duplicate leaves before isInstance_ is set, so it never becomes the achievement service, and
  // OnEnable subscribes nothing for it.
  if (Existing() != this) return;
  isInstance_ = true;
  Services::IAchievements::SetInstance(this);
}

void AchievementManager::OnDestroy() {
  if (isInstance_) Services::IAchievements::ClearInstance(this);
  Singleton::OnDestroy();
}

void AchievementManager::OnEnable() {
  if (!isInstance_ || subscribed_) return;
  subscribed_ = true;
  Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this](const std::optional<std::string>& id) {
        if (id) OnQuestHandin(*id);
      },
      this);
  // A loaded save can already meet conditions whose events won't fire again, so each load starts a
  // catch-up.
  Harrowick::EventHandler::OnLoadData.Subscribe(
      [this] {
        if (evaluateOnLoad && isActiveAndEnabled()) StartRoutine(CatchUp());
      },
      this);
  tracker = Stats::GameplayStatTracker::Instance();
  if (auto* t = tracker.get()) {
    t->OnDistanceAdded.Subscribe([this](float) { EvaluateMobileStatMilestones(); }, this);
    t->OnRunEnded.Subscribe([this](bool) { EvaluateMobileStatMilestones(); }, this);
    t->OnTaskCompletedEvent.Subscribe([this] { EvaluateMobileStatMilestones(); }, this);
  }
  if (auto* buffs = Services::IBuffManager::Instance()) {
    buffs->OnBuffCast.Subscribe([this](const Buffs::BuffRecipe*, bool) { EvaluateMobileStatMilestones(); }, this);
    // OnDisable casts this component reference back to the interface to unsubscribe, and skips
    // that when the reference is empty.
    buffs_ = dynamic_cast<engine::Component*>(buffs);
  }
  if (auto* loop = Services::IRunLoop::Instance()) {
    loop->HeroDied.Subscribe([this] { EvaluateMobileStatMilestones(); }, this);
    runLoop_ = dynamic_cast<engine::Component*>(loop);
  }
  auto services = GameServices::CurrentShared();
  // TryUnlockMobile can have subscribed already while this component was disabled. Removing that
  // handler first leaves just one, so a status isn't handled twice.
  services->OnSignInStatus.UnsubscribeOwner(this);
  services->OnSignInStatus.Subscribe([this](GameServices::SignInStatus s) { OnSignInStatus(s); }, this);
  services_ = services;
}

void AchievementManager::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  Harrowick::EventHandler::OnQuestHandin.UnsubscribeOwner(this);
  Harrowick::EventHandler::OnLoadData.UnsubscribeOwner(this);
  if (auto* t = tracker.get()) {
    t->OnDistanceAdded.UnsubscribeOwner(this);
    t->OnRunEnded.UnsubscribeOwner(this);
    t->OnTaskCompletedEvent.UnsubscribeOwner(this);
  }
  if (auto* buffs = dynamic_cast<Services::IBuffManager*>(buffs_.get())) buffs->OnBuffCast.UnsubscribeOwner(this);
  if (auto* loop = dynamic_cast<Services::IRunLoop*>(runLoop_.get())) loop->HeroDied.UnsubscribeOwner(this);
  buffs_ = nullptr;
  runLoop_ = nullptr;
  if (auto services = services_.lock()) services->OnSignInStatus.UnsubscribeOwner(this);
  services_.reset();
  // With the handler removed, no status can clear this flag any more. Left on, it would block
  // every sign-in request after the component is enabled again.
  signInInFlight_ = false;
}

void AchievementManager::NotifyNpcMet(const std::string& npcId) {
  for (const auto& row : kNpcRows)
    if (npcId == row.npcId) TryUnlockMobile(row.achievementId);
}

// An id ends up either reported or pending. Empty and already reported ids are ignored, which
// makes repeated calls harmless.
void AchievementManager::TryUnlockMobile(const std::string& id) {
  if (id.empty() || reported_.count(id)) return;
  // Already waiting for a sign-in that is under way or not due yet: nothing new to do.
  if (pendingMobileUnlocks.count(id) &&
      (signInInFlight_ || (nextSignInAt_ >= 0 && engine::Time::unscaledTimeAsDouble() < nextSignInAt_)))
    return;
  auto services = GameServices::CurrentShared();
  if (services != services_.lock()) {
    // The services were replaced (a test, a new platform session): listen to the new ones.
    if (auto old = services_.lock()) old->OnSignInStatus.UnsubscribeOwner(this);
    services->OnSignInStatus.Subscribe([this](GameServices::SignInStatus s) { OnSignInStatus(s); }, this);
    services_ = services;
    // The request under way belonged to the old services, whose answer is no longer heard, so the
    // flag must not hold back a request to the new ones.
    signInInFlight_ = false;
  }
  if (services->IsSignedIn()) {
    services->ReportProgress(id, 100.0);
    reported_.insert(id);
    pendingMobileUnlocks.erase(id);
    return;
  }
  // Parked before the request, so that OnSignInStatus finds the id even if the answer arrives
  // during the SignIn call.
  pendingMobileUnlocks.insert(id);
  RequestSilentSignIn();
}

void AchievementManager::RequestSilentSignIn() {
  if (signInInFlight_) return;
  const double now = engine::Time::unscaledTimeAsDouble();
  // A negative time means that no wait is set. After a failure at second 100 with a retry time of
  // 30, requests before second 130 end here, and the first unlock attempt from then on asks again.
  if (nextSignInAt_ >= 0 && now < nextSignInAt_) return;
  // Set before SignIn: if the answer came within that call, setting the flag afterwards would
  // leave it on with nothing under way.
  signInInFlight_ = true;
  ++signInRequests_;
  GameServices::Current().SignIn(false);
}

void AchievementManager::OnSignInStatus(GameServices::SignInStatus status) {
  signInInFlight_ = false;
  if (status != GameServices::SignInStatus::Success) {
    // A negative retry setting counts as 0, so the next attempt may ask at once.
    nextSignInAt_ = engine::Time::unscaledTimeAsDouble() + std::max(0.0f, signInRetrySeconds);
    return;
  }
  nextSignInAt_ = -1;
  // The ids are moved out first because TryUnlockMobile inserts into and erases from
  // pendingMobileUnlocks, which would disturb a loop over the set itself.
  const auto pending = std::move(pendingMobileUnlocks);
  pendingMobileUnlocks.clear();
  for (const auto& id : pending) TryUnlockMobile(id);
  EvaluateMobileStatMilestones();
}

void AchievementManager::EvaluateMobileStatMilestones() {
  // Looked up again while it is missing. Without a tracker the statistics rows are skipped, but
  // the level rows are still tested against the save.
  if (!tracker) tracker = Stats::GameplayStatTracker::Instance();
  Stats::GameplayStatTracker* t = tracker.get();
  const auto* oracle = Harrowick::Oracle::oracle;
  for (const Milestone& m : kMilestones) {
    double value = 0;
    switch (m.measure) {
      case Measure::Distance:
        if (!t) continue;
        // The run in progress counts too: with a highest distance of 950 and a current one of 1020
        // the value is 1020, enough for the row at 1000.
        value = std::max(t->HighestDistance, t->CurrentRunDistance);
        break;
      case Measure::Kilometres:
        if (!t) continue;
        // A distance of 250000 gives 250, which passes the rows at 1 and 100 but not the one at
        // 1000.
        value = t->DistanceTravelled / 1000.0;
        break;
      case Measure::Tasks:
        if (!t) continue;
        value = t->TasksCompleted;
        break;
      case Measure::Buffs:
        if (!t) continue;
        value = t->BuffsCast;
        break;
      case Measure::Deaths:
        if (!t) continue;
        value = t->Deaths;
        break;
      case Measure::EvaLevel:
        if (!oracle) continue;
        value = std::max(0, oracle->saveData.CauldronEvaLevel);
        break;
      case Measure::IvanLevel:
        if (!oracle) continue;
        value = std::max(0, oracle->saveData.CraftingMasteryLevel);
        break;
    }
    // Each row reached is tried, not just the highest: level 60 gives both EvaLevel10 and
    // EvaLevel50. Hitting the threshold exactly is enough.
    if (value >= m.atLeast) TryUnlockMobile(m.achievementId);
  }
}

engine::Routine AchievementManager::CatchUp() {
  // Waiting a frame keeps the checks independent of the order in which the handlers of the load
  // event run.
  co_await engine::WaitForNextFrame{};
  if (const auto* oracle = Harrowick::Oracle::oracle) {
    const auto& met = oracle->saveData.CompletedNpcTasks;
    // The set itself may be absent, hence the test of met. Its keys are optional strings, so the
    // id is wrapped to match them.
    for (const auto& row : kNpcRows)
      if (met && met->count(std::optional<std::string>(row.npcId))) TryUnlockMobile(row.achievementId);
  }
  if (Quests::QuestUtils::QuestCompleted(GillQuestId)) TryUnlockMobile("MeetGill");
  const std::string mildred = MildredQuestId();
  if (!mildred.empty() && Quests::QuestUtils::QuestCompleted(mildred)) TryUnlockMobile("Mildred");
  EvaluateMobileStatMilestones();
}

void AchievementManager::OnQuestHandin(const std::string& questId) {
  if (questId == GillQuestId) TryUnlockMobile("MeetGill");
  const std::string mildred = MildredQuestId();
  // Without the empty test, a hand-in with an empty id would equal an empty Mildred id and unlock
  // the achievement.
  if (!mildred.empty() && questId == mildred) TryUnlockMobile("Mildred");
}

std::string AchievementManager::MildredQuestId() {
  return Services::IRunLoop::Get().MildredQuestId();
}

}  // namespace Dunmarrow
