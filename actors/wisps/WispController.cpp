/*
 * Runs a timed helper actor that fights, works tasks or does both. Init sets up one summons on a
 * possibly reused object, the enable and disable hooks move it in and out of shared static lists,
 * and Update counts its time down and releases it. If time runs out during a live fight or an
 * unfinished task, the release is deferred and StepDeferred waits for that enemy or task. The
 * lists hold raw pointers, so listed_ pairs each Wisp with a life token and PruneLists drops dead
 * ones before the lists are handed out.
 */
#include "actors/wisps/WispController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/PathDestinationSetter.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "actors/enemies/Health.h"
#include "world/skills/Skill.h"
#include "actors/wisps/WispDurationFill.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/ITask.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::Hero {

namespace {

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void Remove(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

void Show(const engine::Ref<engine::GameObject>& go, bool visible) {
  if (engine::GameObject* o = go.get()) o->SetActive(visible);
}

}  // namespace

// ---- The lists ----

void WispController::PruneLists() {
  for (auto it = listed_.begin(); it != listed_.end();) {
    if (!it->second.expired()) {
      ++it;
      continue;
    }
    WispController* gone = it->first;
    Remove(allWisps_, gone);
    Remove(combatWisps_, gone);
    Remove(combatActors_, static_cast<HeroBase*>(gone));
    it = listed_.erase(it);
  }
}

const std::vector<WispController*>& WispController::CombatWisps() {
  PruneLists();
  return combatWisps_;
}

const std::vector<WispController*>& WispController::AllWisps() {
  PruneLists();
  return allWisps_;
}

const std::vector<HeroBase*>& WispController::CombatWispActors() {
  PruneLists();
  return combatActors_;
}

// ---- Lifetime hooks ----

void WispController::Awake() {
  HeroBase::Awake();
  // HeroBase::Awake already looked up the task list the same way.
  remaining_ = lifetime;
  spawnTime_ = engine::Time::time();
  // Pruned before this Wisp is added, because it may sit at the address of a dead one; clearing
  // that stale entry later would remove the new Wisp from the lists as well.
  PruneLists();
  listed_.emplace_back(this, life());
  AddOnce(allWisps_, this);
  defaultAggroRange_ = CombatAggroRange();
}

void WispController::OnEnable() {
  HeroBase::OnEnable();
  // On the first enable no summons has been set up yet; Init sets this flag and joins the lists
  // itself.
  if (!Initialized) return;
  // Taken from the pool: a new summons follows at once and sets the Wisp up for its own kind;
  // joining the lists now would go by the kind of the previous one.
  if (auto* marker = GetComponent<Harrowick::Utilities::Pooling::PooledObject>(); marker && marker->inPool) return;
  JoinLists();
  UpdateIndicators();
  if (MayTakeTasks()) {
    if (!TaskCtrl()) SetTaskController(Tasks::TaskController::Instance());
    if (TaskCtrl()) AssignTask();
  }
}

void WispController::OnDisable() {
  HeroBase::OnDisable();
  LeaveLists();
  Show(durationBarParent, false);
  // The object is reused with its fields intact, so the range changes of this summons are undone
  // here.
  SetUnlimitedAggroRange(false);
  SetCombatAggroRange(defaultAggroRange_);
}

void WispController::OnDestroy() {
  HeroBase::OnDestroy();
  LeaveLists();
  Show(durationBarParent, false);
  SetUnlimitedAggroRange(false);
  SetCombatAggroRange(defaultAggroRange_);
}

void WispController::JoinLists() {
  PruneLists();
  auto mine = [this](const auto& e) { return e.first == this && !e.second.expired(); };
  if (std::find_if(listed_.begin(), listed_.end(), mine) == listed_.end()) listed_.emplace_back(this, life());
  AddOnce(allWisps_, this);
  if (combatEnabled) {
    AddOnce(combatWisps_, this);
    AddOnce(combatActors_, static_cast<HeroBase*>(this));
  } else {
    // Needed when an enabled Wisp is given a new summons of a kind that does not fight: it must
    // leave the combat lists its earlier kind put it in.
    Remove(combatWisps_, this);
    Remove(combatActors_, static_cast<HeroBase*>(this));
  }
}

void WispController::LeaveLists() {
  PruneLists();
  listed_.erase(std::remove_if(listed_.begin(), listed_.end(), [this](const auto& e) { return e.first == this; }),
                listed_.end());
  Remove(combatWisps_, this);
  Remove(combatActors_, static_cast<HeroBase*>(this));
  Remove(allWisps_, this);
}

// ---- Summons ----

void WispController::Init(const std::vector<const Skills::Skill*>& skills, float duration, WispType type) {
  // A reused Wisp may still carry the deferral of its last summons, which would keep Update from
  // counting the new time down.
  ClearDeferral();
  capableSkills.clear();
  for (const Skills::Skill* s : skills)
    if (s) capableSkills.push_back(s);
  // A duration that is not a number would never run out and never show a bar.
  if (std::isnan(duration)) duration = 0;
  lifetime = remaining_ = duration;
  disableSkills = type == WispType::Combat;
  Type = type;
  combatEnabled = type == WispType::Combat || type == WispType::All;
  spawnTime_ = engine::Time::time();
  SetAllowAttacks(combatEnabled);

  if (combatEnabled) {
    // disableSkills is true here only for Combat, so an All Wisp fights with the limited range.
    SetUnlimitedAggroRange(disableSkills);
    if (type == WispType::Combat) SetCombatAggroRange(defaultAggroRange_);
  } else {
    SetUnlimitedAggroRange(false);
  }

  // The task list by this summons' kind: a pooled Wisp may have lost it to an earlier Combat
  // summons or to lingering.
  if (type == WispType::Combat) {
    SetTask(nullptr);
    ClearTaskController();
  } else if (!TaskCtrl()) {
    Tasks::TaskController* tc = Tasks::TaskController::Instance();
    if (!tc) tc = GetComponentInParent<Tasks::TaskController>();
    SetTaskController(tc);
  }

  // A duration of +infinity hides the bar and never runs out, since infinity less a frame's time
  // is still infinity.
  const bool finite = std::isfinite(duration);
  Show(durationBarParent, finite);
  if (WispDurationFill* fill = durationFill.get()) {
    durationBaseSprite_ = !durationGreenSprite.empty() ? durationGreenSprite : fill->Sprite();
    if (!durationBaseSprite_.empty()) fill->SetSprite(durationBaseSprite_);
    durationLastAppliedSprite_ = durationBaseSprite_;
    if (finite) fill->SetFillAmount(1);
  }

  Initialized = true;
  UpdateIndicators();

  // On an inactive object this step is left to OnEnable, which passes its Initialized check from
  // now on.
  if (isActiveAndEnabled()) {
    JoinLists();
    if (MayTakeTasks() && TaskCtrl()) AssignTask();
  }
}

void WispController::Release() {
  Harrowick::Utilities::Pooling::PoolManager::Release(gameObject());
}

void WispController::UpdateIndicators() {
  const bool fights = Type == WispType::Combat || Type == WispType::All;
  Show(combatIndicator, fights);
  Show(miningIndicator, false);
  Show(woodcuttingIndicator, false);
  Show(fishingIndicator, false);
  Show(farmingIndicator, false);
  Show(lootingIndicator, false);
  // An empty skill list means any skill, so a Wisp that takes tasks shows all five work
  // indicators.
  if (capableSkills.empty()) {
    if (Type == WispType::All || Type == WispType::TaskOnly) {
      Show(miningIndicator, true);
      Show(woodcuttingIndicator, true);
      Show(fishingIndicator, true);
      Show(farmingIndicator, true);
      Show(lootingIndicator, true);
    }
    return;
  }
  for (const Skills::Skill* s : capableSkills) {
    if (!s) continue;
    const std::string& n = s->skillName;
    if (n == "Mining") Show(miningIndicator, true);
    else if (n == "Woodcutting") Show(woodcuttingIndicator, true);
    else if (n == "Fishing") Show(fishingIndicator, true);
    else if (n == "Farming") Show(farmingIndicator, true);
    else if (n == "Looting") Show(lootingIndicator, true);
  }
}

void WispController::AssignTask() {
  Tasks::TaskController* tc = TaskCtrl();
  if (!tc || Type == WispType::Combat) return;
  // A single skill, several skills and no restriction each use their own overload of the task
  // search.
  if (capableSkills.size() == 1) {
    if (capableSkills.front()) tc->SelectEarliestTask(this, capableSkills.front());
  } else if (!capableSkills.empty()) {
    tc->SelectEarliestTask(this, capableSkills);
  } else {
    tc->SelectEarliestTask(this);
  }
}

// ---- The frame ----

void WispController::Update() {
  HeroBase::Update();

  // Once the end is deferred the countdown stops and StepDeferred alone decides when the Wisp
  // goes.
  if (!expirationDeferred_) {
    remaining_ -= engine::Time::deltaTime();
    if (remaining_ <= 0 && !BeginExpirationDeferral()) {
      Release();
      // The object may already be pooled or destroyed, so the rest of the frame must not run on
      // it.
      return;
    }
  }

  UpdateDurationBar();

  if (expirationDeferred_) {
    StepDeferred();
    return;
  }
  if (MayTakeTasks()) {
    StepTaskWork();
    return;
  }
  // Only a Combat Wisp that is not lingering gets here; if it may not attack it has nothing left
  // to do.
  if (!(combatEnabled && AllowAttacks())) Release();
}

void WispController::UpdateDurationBar() {
  engine::GameObject* bar = durationBarParent.get();
  WispDurationFill* fill = durationFill.get();
  if (!bar || !bar->activeInHierarchy() || !fill || !std::isfinite(lifetime)) return;
  float f = 0;
  // A lingering Wisp shows an empty bar, even if its buff ended with time left.
  if (!expirationDeferred_ && lifetime > 0) f = std::clamp(remaining_ / lifetime, 0.0f, 1.0f);
  fill->SetFillAmount(f);
  // The lowest threshold is tested first: 0.5 s left of 10 gives 0.05 and the red sprite, 3 s
  // gives 0.3 and the yellow one. Without a red sprite a low bar uses yellow, and without either
  // it keeps the base sprite.
  const std::string* pick = &durationBaseSprite_;
  if (f <= 0.1f && !durationRedSprite.empty())
    pick = &durationRedSprite;
  else if (f <= 0.5f && !durationYellowSprite.empty())
    pick = &durationYellowSprite;
  // The last applied name is remembered so that the sprite is set only on a change and not every
  // frame.
  if (!pick->empty() && *pick != durationLastAppliedSprite_) {
    fill->SetSprite(*pick);
    durationLastAppliedSprite_ = *pick;
  }
}

bool WispController::StepDeferred() {
  const float now = engine::Time::time();
  // The limit wins over an unfinished fight or task: with 3, the Wisp goes on the first frame at
  // least 3 s after the deferral began.
  if (maxLingerOnExpiry > 0 && now - deferStartTime_ >= maxLingerOnExpiry) {
    Release();
    return false;
  }
  if (Enemies::Health* h = deferredEnemyHealth_.get()) {
    // A pooled enemy back in its pool is gone for this fight, whatever its hit points say.
    if (h->CurrentHealth() > 0 && h->gameObject()->activeInHierarchy()) return true;
    Release();
    return false;
  }
  // The task is a raw pointer, so its life token, when it has one, must be checked before
  // IsComplete is called on it.
  const bool taskAlive = deferredTask_ && (!deferredTaskTracked_ || !deferredTaskLife_.expired());
  if (taskAlive && !deferredTask_->IsComplete()) return true;
  // This also ends the wait when the enemy was destroyed: its reference is then null and no task
  // was recorded beside it.
  Release();
  return false;
}

bool WispController::Capable(const Skills::Skill* skill) const {
  return capableSkills.empty() || std::find(capableSkills.begin(), capableSkills.end(), skill) != capableSkills.end();
}

bool WispController::HasWorkInList() const {
  Tasks::TaskController* tc = TaskCtrl();
  if (!tc) return false;
  for (int i = 0; i < tc->TaskCount(); ++i) {
    auto* b = dynamic_cast<Tasks::BaseTask*>(tc->TaskAt(i));
    // Entries that are not a BaseTask have no skill to compare and do not count as work.
    if (b && !b->IsComplete() && Capable(b->associatedSkill)) return true;
  }
  return false;
}

bool WispController::StepTaskWork() {
  Tasks::TaskController* tc = TaskCtrl();
  if (!tc || HasWorkInList()) return true;
  // The grace period gives tasks time to appear: with 1 s, a Wisp summoned at 20 s is not sent
  // back for lack of work before 21 s. After that it still stays if it may fight or if the task
  // list shows something for it.
  const bool graceOver = engine::Time::time() - spawnTime_ >= taskAcquireGraceSeconds;
  const bool mayFight = combatEnabled && AllowAttacks();
  if (graceOver && !mayFight && !tc->HasVisibleTasksForHero(this)) {
    Release();
    return false;
  }
  return true;
}

// ---- Expiry ----

void WispController::ClearDeferral() {
  expirationDeferred_ = false;
  deferredEnemyHealth_.reset();
  deferredTask_ = nullptr;
  deferredTaskLife_.reset();
  deferredTaskTracked_ = false;
  deferStartTime_ = 0;
}

bool WispController::BeginExpirationDeferral() {
  // The fight is tried first, so a Wisp with both a live enemy and an open task waits for the
  // enemy only.
  if (InCombat()) {
    engine::PathDestinationSetter* s = Setter();
    engine::GameObject* target = s ? s->target() : nullptr;
    Enemies::Health* h = target ? target->GetComponent<Enemies::Health>() : nullptr;
    if (h && h->CurrentHealth() > 0) {
      deferredEnemyHealth_ = h;
      expirationDeferred_ = true;
      deferStartTime_ = engine::Time::time();
      // Without a task list AssignTask returns at once, so a lingering Wisp picks up no new work
      // there.
      ClearTaskController();
      return true;
    }
  }
  // Also reached in combat when the target is missing, has no Health or is already dead.
  if (Tasks::ITask* t = CurrentTask(); t && !t->IsComplete()) {
    deferredTask_ = t;
    // Only a task that is also a component has a life token to watch, and the tracked flag tells
    // StepDeferred whether the token means anything.
    if (auto* c = dynamic_cast<engine::Component*>(t)) {
      deferredTaskLife_ = c->life();
      deferredTaskTracked_ = true;
    }
    expirationDeferred_ = true;
    deferStartTime_ = engine::Time::time();
    ClearTaskController();
    return true;
  }
  return false;
}

// The check of the flag comes first so that repeated calls keep the original start time and cannot
// stretch maxLingerOnExpiry.
bool WispController::TryDeferExpiration() { return expirationDeferred_ || BeginExpirationDeferral(); }

}  // namespace Dunmarrow::Hero
