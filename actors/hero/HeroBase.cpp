/*
 * Drives one walking actor through its lifetime and each frame. Awake collects collaborators and
 * subscribes to gear; OnEnable and OnDisable pair the subscriptions that last only while the actor
 * is enabled. Update refreshes speed and facing, then UpdateBehavior lets combat go first, then
 * the current task, then idle walking. SetTask and the arrival step share currentTask_ and state_,
 * so a task is claimed, walked to, started once per arrival and ticked until complete. Upgrade and
 * gear changes feed the base, bonus and gear fields, whose sum sets the maximum hit points.
 */
#include "actors/hero/HeroBase.h"
#include "actors/hero/audio/HeroAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/UITicker.h"
#include "actors/hero/ActorMotion.h"
#include "actors/hero/DirtyMask.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/hero/HeroStats.h"
#include "world/fx/DiceRoller.h"
#include "world/skills/MilestoneBonus.h"
#include "world/skills/SkillController.h"
#include "world/quests/QuestUtils.h"
#include "world/services/IBuffManager.h"
#include "world/services/IEquipmentController.h"
#include "world/services/IMapUI.h"
#include "world/services/IStatUpgradeController.h"
#include "world/services/StatUpgrade.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/ITask.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::Hero {

namespace {
// Subscribing and unsubscribing must use this same key, or the tick would outlive the disabled
// actor.
constexpr const char* kDistanceTickKey = "distance";
constexpr float kDistanceTickInterval = 0.2f;

// Null for no task and for a task of another kind, so claims apply to BaseTask only and callers
// test the result.
Tasks::BaseTask* AsBaseTask(Tasks::ITask* task) { return dynamic_cast<Tasks::BaseTask*>(task); }
}  // namespace

HeroBase::HeroBase() = default;
HeroBase::~HeroBase() = default;

// ---- Lifetime ----

void HeroBase::Awake() {
  // A reference set on the template wins; the object is searched only when none was set.
  if (!ai_) ai_ = GetComponent<engine::PathAgent>();
  if (!setter_) setter_ = GetComponent<engine::PathDestinationSetter>();
  health_ = GetComponent<HeroHealth>();
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();

  if (!buffController_.Get()) buffController_.Set(Services::IBuffManager::Instance());
  if (!taskCtrl_) LookUpTaskController();
  if (!mapUI_.Get()) mapUI_.Set(Services::IMapUI::FindInScene());

  diceUnlocked_ = Quests::QuestUtils::QuestCompleted(diceQuestID);
  if (DiceRoller* die = diceRoller.get()) die->gameObject()->SetActive(diceUnlocked_);

  state_ = State::Idle;
  // Base values and upgrade bonuses must be filled before the gear step below, which adds them
  // into the maximum hit points.
  ApplyStatUpgrades();

  // Held until OnDestroy rather than OnDisable, so equipment changed while the actor is disabled
  // still updates its bonuses.
  SubscribeGear();
  RecalculateGearBonuses();

  if (stats) {
    const HeroStatsSnapshot s = HeroStatSystem::GetSnapshot();
    if (ai_) ai_->maxSpeed = s.movementSpeed;
    if (HeroHealth* h = health_.get()) h->Init(HeroStatSystem::RoundHitPoints(s.maxHealth));
  }
  OnPostAwakeAnimatorSetup();
}

void HeroBase::OnEnable() {
  if (!taskCtrl_ && !ProvidesOwnTaskController()) LookUpTaskController();
  if (!buffController_.Get()) buffController_.Set(Services::IBuffManager::Instance());
  if (!IsWispActor()) Buffs().Resume();
  reaperSpawnedByDistance_ = false;
  if (!mapUI_.Get()) mapUI_.Set(Services::IMapUI::FindInScene());

  // Milestones are heard only while enabled, so values are read again here to catch those unlocked
  // in the meantime.
  ApplyStatUpgrades();
  if (stats) {
    ApplyMaxSpeedFromSnapshot();
    // The snapshot's maximum would be overwritten at once by the hero's own sum; only that stands.
    if (HeroHealth* h = health_.get()) h->Init(HeroMaxHitPoints());
  }

  // Restarts the current animation at a random point, so actors enabled together do not move in
  // step. The hook gets the state name to do the same for a second animator.
  if (engine::Animator* a = animator.get(); a && a->controller()) {
    const std::string stateName = a->CurrentStateName();
    a->Play(stateName, engine::Random::value());
    OnApplyRandomAnimatorOffset(stateName);
  }

  // A task held before the actor was disabled is forgotten; OnDisable has already released its
  // claim.
  currentTask_ = {};
  state_ = State::Idle;
  destinationOverride_ = false;

  const float rate = CurrentAttackRate();
  // Backdates the last attack by one full interval, so the actor need not wait out a first one. At
  // time 10 with 2 attacks per second this gives 9.5.
  lastAttack_ = engine::Time::time() - 1.0f / rate;

  const bool mainHero = !IsWispActor();
  if (mainHero) {
    EnsureIdleWalkTarget();
    idleWalkTarget_->setPosition(gameObject()->position());
  }

  // The notification is process-wide; a world torn down without hooks must not be called back.
  std::weak_ptr<int> alive = life();
  if (mainHero) SubscribeMilestones(alive);
  autoBuffToken_ = Harrowick::SaveData::StaticReferences::AutoBuffChanged.Subscribe(
      [this, alive] {
        if (!alive.expired()) OnAutoBuffChangedImpl();
      },
      this);
  // Called once by hand to take up the current setting instead of waiting for the next change.
  OnAutoBuffChangedImpl();

  SubscribeCombat();

  if (mainHero && mapUI_.Get()) {
    if (auto* ticker = UI::UITicker::Instance())
      ticker->Subscribe(this, kDistanceTickKey, [this] { HudDistanceTick(); }, kDistanceTickInterval);
    // Fills the display at once instead of leaving it stale until the first interval has passed.
    HudDistanceTick();
  }
}

void HeroBase::OnDisable() {
  ReleaseCurrentClaim();
  const bool mainHero = !IsWispActor();
  if (mainHero) UnsubscribeMilestones();
  Harrowick::SaveData::StaticReferences::AutoBuffChanged.Unsubscribe(autoBuffToken_);
  autoBuffToken_ = 0;
  // Does not depend on mapUI_, unlike the subscription, so the tick is removed even if the map
  // display has gone since.
  if (mainHero && UI::UITicker::HasInstance())
    if (auto* ticker = UI::UITicker::Instance()) ticker->Unsubscribe(this, kDistanceTickKey);
  DropEngagements();
  // The walk target is an object of its own and would stay in the scene without this. Clearing the
  // reference makes EnsureIdleWalkTarget create a new one on the next enable.
  if (engine::GameObject* p = idleWalkTarget_.get()) engine::Destroy(p);
  idleWalkTarget_.reset();
}

// Repeats the claim, milestone and walk target clean-up of OnDisable, and is the place where the
// gear subscription finally ends.
void HeroBase::OnDestroy() {
  ReleaseCurrentClaim();
  UnsubscribeMilestones();
  if (engine::GameObject* p = idleWalkTarget_.get()) engine::Destroy(p);
  idleWalkTarget_.reset();
  UnsubscribeGear();
}

// ---- The frame ----

void HeroBase::Update() {
  // Stops the whole frame, including position recording and the reap check. Event handlers such as
  // the gear one still run.
  if (!logicActive_) return;
  // Read every frame, so a changed movement stat reaches the agent without an event of its own.
  if (stats) ApplyMaxSpeedFromSnapshot();
  UpdateAnimation();
  UpdateBehavior();

  auto* tracker = Stats::GameplayStatTracker::Instance();
  if (!tracker) return;
  if (!IsWispActor()) tracker->RecordHeroPosition(gameObject()->position());
  Services::IBuffManager::Get().UpdateDistance(tracker->CurrentRunDistance);
  // The flag limits this to one spawn per enabled period; OnEnable clears it.
  if (!IsWispActor() && !reaperSpawnedByDistance_) CheckReapDistance();
}

void HeroBase::UpdateAnimation() {
  engine::PathAgent* agent = ai_.get();
  engine::Vec2 v = agent ? agent->desiredVelocity() : engine::Vec2{};
  // Taken before v is replaced or flattened below, so the animator gets the real speed: an actor
  // standing still can turn towards its target without playing a walk.
  const float magnitude = v.Magnitude();
  // The limit is on the squared length, so it means a speed below 0.01. Such an actor faces its
  // destination instead.
  if (v.SqrMagnitude() < 0.0001f) {
    engine::PathDestinationSetter* s = setter_.get();
    if (engine::GameObject* target = s ? s->target() : nullptr) v = target->position() - gameObject()->position();
  }
  // Keeps the stronger axis, and a tie goes to the horizontal one: (3, -3) becomes (3, 0), while
  // (1, -2) becomes (0, -2).
  if (fourDirectional) {
    if (std::fabs(v.x) >= std::fabs(v.y))
      v.y = 0;
    else
      v.x = 0;
  } else {
    v.y = 0;
  }
  // With no usable direction the last one stays, for example on a purely vertical move when only
  // left and right are allowed. lastMoveDir_ is therefore never set to zero here.
  if (v.SqrMagnitude() > 0.0001f) lastMoveDir_ = v.Normalized();

  if (engine::Animator* a = animator.get()) {
    a->SetMovement(lastMoveDir_, magnitude);
  }
  UpdateSecondaryAnimatorMovement(lastMoveDir_, magnitude);
  const bool flip = lastMoveDir_.x < 0;
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->flipX = flip;
  UpdateSecondarySpriteFlip(flip);
}

void HeroBase::UpdateBehavior() {
  if (!stats) return;

  // Uses the state left by the previous frame. The 1.0 matters as much as the multiplier: it takes
  // the task speed off again once work has ended.
  ApplyWorkSpeed(state_ == State::PerformingTask ? TaskSpeedMultiplierNow() : 1.0f);

  // Fighting has priority. The current task is not dropped here, so the actor can return to it.
  if (RunCombatSteps()) return;

  Tasks::ITask* task = CurrentTask();
  // CurrentTask() is also null when the task's object was destroyed, so that case leads to a new
  // choice as well.
  if (!task || task->IsComplete()) {
    currentTask_ = {};
    state_ = State::Idle;
    if (Tasks::TaskController* tc = taskCtrl_.get()) tc->SelectEarliestTask(this);
  }

  // Read again because the selection above may have handed over a new task through SetTask.
  task = CurrentTask();
  if (task) {
    engine::GameObject* dest = task->Target();
    engine::PathDestinationSetter* s = setter_.get();
    // Compared every frame, since combat or idle walking may have pointed the setter elsewhere and
    // a task may change its target.
    if (s && s->target() != dest) s->SetTarget(dest);
    if (IsAtDestination(dest)) {
      // Makes OnArrival run once per arrival. Leaving the spot sets MovingToTask, so coming back
      // runs it again.
      if (state_ != State::PerformingTask) {
        state_ = State::PerformingTask;
        // Set before OnArrival, because the task may be replaced in there and this setting belongs
        // to the one just reached.
        if (engine::PathAgent* agent = ai_.get()) agent->canMove = !task->BlocksMovement();
        task->OnArrival(this);
        // Applies the work speed in the frame of arrival; the call at the top still saw the old
        // state.
        ApplyWorkSpeed(TaskSpeedMultiplierNow());
      }
      // The task may have finished or been replaced inside OnArrival.
      if (CurrentTask() == task && !task->IsComplete()) task->Tick(this);
    } else {
      state_ = State::MovingToTask;
      // Undoes the stop of a task that blocks movement; without it the actor could not walk to the
      // next one.
      if (engine::PathAgent* agent = ai_.get()) agent->canMove = true;
    }
    return;
  }

  Tasks::TaskController* tc = taskCtrl_.get();
  // The main hero walks on only when the list is empty or absent. A Wisp also moves on when tasks
  // remain but none is visible to it.
  if (!tc || tc->TaskCount() == 0 || (IsWispActor() && !tc->HasVisibleTasksForHero(this))) {
    AutoAdvance();
  } else if (engine::PathDestinationSetter* s = setter_.get()) {
    // Tasks remain that this actor may not take: wait here.
    s->SetTarget(nullptr);
  }
}

void HeroBase::AutoAdvance() {
  if (!ai_) ai_ = GetComponent<engine::PathAgent>();
  if (!setter_) setter_ = GetComponent<engine::PathDestinationSetter>();
  engine::PathAgent* agent = ai_.get();
  engine::PathDestinationSetter* s = setter_.get();

  HeroController* mainHero = HeroController::Instance();
  // A Wisp follows the main hero; without one it takes the other branch and walks on by itself.
  if (IsWispActor() && mainHero) {
    engine::GameObject* dest = mainHero->gameObject();
    if (s && s->target() != dest) {
      s->SetTarget(dest);
      if (agent) agent->SearchPath();
    }
  } else {
    EnsureIdleWalkTarget();
    engine::GameObject* point = idleWalkTarget_.get();
    const engine::Vec2 pos = gameObject()->position();
    // Keeps the point ahead so the actor never arrives. With the actor at x 10 and the point at
    // 10.9 the gap is under 1, so with a step of 5 the point moves to 15. A point left behind
    // gives a negative gap and is moved too.
    if (point->position().x - pos.x < 1.0f) point->setPosition({pos.x + idleWalkStep, pos.y});
    if (s && s->target() != point) {
      // Target and path search are renewed only on a change of target, not in every frame.
      s->SetTarget(point);
      if (agent) agent->SearchPath();
    }
  }
  // A blocking task may have left movement switched off.
  if (agent) agent->canMove = true;
}

bool HeroBase::IsAtDestination(engine::GameObject* dest) const {
  engine::PathAgent* agent = ai_.get();
  // A task without a target is never reached, whatever the override says.
  if (!dest || !agent) return false;
  if (destinationOverride_ || agent->reachedDestination() || agent->reachedEndOfPath()) return true;
  const engine::Vec2 d = dest->position() - gameObject()->position();
  // Allows 0.1 of slack for an agent that stops just short: with an end distance of 0.5, anything
  // up to 0.6 counts as arrived.
  return d.Magnitude() <= agent->endReachedDistance + 0.1f;
}

float HeroBase::TaskSpeedMultiplierNow() const {
  return Buffs().TaskSpeedMultiplier();
}

void HeroBase::ApplyWorkSpeed(float s) {
  if (engine::Animator* a = animator.get()) a->speed = s;
  SetSecondaryAnimatorSpeed(s);
}

Services::IBuffManager& HeroBase::Buffs() const {
  if (auto* b = buffController_.Get()) return *b;
  return Services::IBuffManager::Get();
}

void HeroBase::ApplyMaxSpeedFromSnapshot() {
  if (engine::PathAgent* agent = ai_.get()) agent->maxSpeed = HeroStatSystem::GetSnapshot().movementSpeed;
}

// ---- Tasks ----

Tasks::ITask* HeroBase::CurrentTask() const {
  if (!currentTask_.task) return nullptr;
  // The flag is needed because an empty life also looks expired. A task that is not a component
  // cannot be checked, so it must outlive its use here or be replaced first.
  if (currentTask_.tracked && currentTask_.life.expired()) return nullptr;
  return currentTask_.task;
}

// Swaps the reference only; unlike SetTask it leaves claims, state and walking target as they are.
void HeroBase::SetCurrentTask(Tasks::ITask* task) { currentTask_ = MakeTaskRef(task); }

HeroBase::TaskRef HeroBase::MakeTaskRef(Tasks::ITask* task) {
  TaskRef r;
  r.task = task;
  if (auto* c = dynamic_cast<engine::Component*>(task)) {
    r.life = c->life();
    r.tracked = true;
  }
  return r;
}

void HeroBase::ReleaseCurrentClaim() {
  // Going through CurrentTask() avoids calling into a task whose object has been destroyed.
  if (auto* b = AsBaseTask(CurrentTask())) b->ReleaseClaim(this);
}

void HeroBase::SetTask(Tasks::ITask* task) {
  // Must come before currentTask_ is overwritten, since the old claim is found through it.
  ReleaseCurrentClaim();
  currentTask_ = MakeTaskRef(task);
  // Leaving PerformingTask is what lets OnArrival run for the new task, even if the actor already
  // stands at its target.
  state_ = State::Idle;

  if (!setter_) setter_ = GetComponent<engine::PathDestinationSetter>();
  if (engine::PathDestinationSetter* s = setter_.get()) {
    if (!task) {
      s->SetTarget(nullptr);
      return;
    }
    s->SetTarget(task->Target());
    // The new path starts from here.
    if (engine::PathAgent* agent = ai_.get()) agent->Teleport(gameObject()->position(), true);
  }
  // Reached without a destination setter too, so the claim does not depend on being able to walk.
  if (auto* b = AsBaseTask(task)) b->Claim(this);
}

// Goes from the nearest answer to the costliest: the shared instance, this object, its parents,
// then the whole scene. The result may be null, and the actor then walks on without tasks.
void HeroBase::LookUpTaskController() {
  Tasks::TaskController* tc = Tasks::TaskController::Instance();
  if (!tc) tc = GetComponent<Tasks::TaskController>();
  if (!tc) tc = GetComponentInParent<Tasks::TaskController>();
  if (!tc) tc = engine::Runtime::Current().FindObjectOfType<Tasks::TaskController>();
  taskCtrl_ = tc;
}

// Lasts until the next OnEnable, which looks a controller up again unless the actor provides its
// own.
void HeroBase::ClearTaskController() { taskCtrl_.reset(); }
Tasks::TaskController* HeroBase::TaskCtrl() const { return taskCtrl_.get(); }
void HeroBase::SetTaskController(Tasks::TaskController* controller) { taskCtrl_ = controller; }

void HeroBase::SetActiveState(bool active) {
  SwitchActorMotion(ai_.get(), setter_.get(), animator.get(), active);
  logicActive_ = active;
}

void HeroBase::SetDestination(engine::GameObject* dest) {
  // A new destination must be walked to, so an earlier SetDestinationReached no longer counts.
  destinationOverride_ = false;
  if (engine::PathDestinationSetter* s = setter_.get()) s->SetTarget(dest);
  if (engine::PathAgent* agent = ai_.get()) agent->SearchPath();
}

// Holds for whatever destination is asked about until SetDestination or OnEnable clears it.
void HeroBase::SetDestinationReached() { destinationOverride_ = true; }

HeroHealth* HeroBase::Health() const { return health_.get(); }

void HeroBase::EnsureIdleWalkTarget() {
  if (idleWalkTarget_) return;
  engine::GameObject* p = engine::GameObject::Create("IdleWalkTarget");
  p->hideFlags = 1;
  // Starting on the actor gives a gap of 0, so the first AutoAdvance pushes the point ahead.
  p->setPosition(gameObject()->position());
  idleWalkTarget_ = p;
}

// The combat hook points live in hero/combat/HeroCombat.cpp.

// ---- Animation mirroring ----

void HeroBase::PlaySecondaryAnimation(const std::string& stateName) { OnPlaySecondaryAnimation(stateName); }

void HeroBase::PlayChestOpen() {
  if (auto* audio = GetComponent<HeroAudio>()) audio->PlayChestOpen();
}
void HeroBase::SetSecondaryTrigger(const std::string& triggerName) { OnSetSecondaryTrigger(triggerName); }
void HeroBase::ResetSecondaryTrigger(const std::string& triggerName) { OnResetSecondaryTrigger(triggerName); }

// ---- Stat readings ----

float HeroBase::Damage() const { return HeroStatSystem::GetSnapshot().damage * combatDamageMultiplier_; }
float HeroBase::AttackRate() const { return HeroStatSystem::GetSnapshot().attacksPerSecond; }
float HeroBase::CurrentAttackRate() const { return HeroStatSystem::GetSnapshot().attacksPerSecond; }
float HeroBase::MoveSpeed() const { return HeroStatSystem::GetSnapshot().movementSpeed; }
float HeroBase::MaxHealthValue() const { return HeroStatSystem::GetSnapshot().maxHealth; }
float HeroBase::Defense() const { return HeroStatSystem::GetSnapshot().defense; }

HeroBase::StatFields HeroBase::GetStatFields() const {
  StatFields f;
  f.baseHealth = baseHealth_;
  f.healthBonus = healthBonus_;
  f.gearHealthBonus = gearHealthBonus_;
  f.baseDamage = baseDamage_;
  f.damageBonus = damageBonus_;
  f.gearDamageBonus = gearDamageBonus_;
  f.baseAttackSpeed = baseAttackSpeed_;
  f.attackSpeedBonus = attackSpeedBonus_;
  f.gearAttackSpeedBonus = gearAttackSpeedBonus_;
  f.baseMoveSpeed = baseMoveSpeed_;
  f.moveSpeedBonus = moveSpeedBonus_;
  f.gearMoveSpeedBonus = gearMoveSpeedBonus_;
  f.baseDefense = baseDefense_;
  f.defenseBonus = defenseBonus_;
  f.gearDefenseBonus = gearDefenseBonus_;
  return f;
}

int HeroBase::HeroMaxHitPoints() const {
  // Rounds the sum, not its parts: 100.4 + 0.3 + 0 gives 101, where rounding each part would give
  // 100.
  return HeroStatSystem::RoundHitPoints(baseHealth_ + healthBonus_ + gearHealthBonus_);
}

// ---- Stat bookkeeping ----

void HeroBase::ApplyStatUpgrades() {
  const Services::IStatUpgradeController& c = Services::IStatUpgradeController::Get();
  // Upgrades are matched by exact name, spaces included. Unknown names are skipped, and a stat
  // without an entry keeps its previous values.
  for (const Upgrades::StatUpgrade* u : c.UpgradeList()) {
    if (!u) continue;
    float* base = nullptr;
    float* bonus = nullptr;
    if (u->name == "Health") {
      base = &baseHealth_, bonus = &healthBonus_;
    } else if (u->name == "Damage") {
      base = &baseDamage_, bonus = &damageBonus_;
    } else if (u->name == "Attack Rate") {
      base = &baseAttackSpeed_, bonus = &attackSpeedBonus_;
    } else if (u->name == "Move Speed") {
      base = &baseMoveSpeed_, bonus = &moveSpeedBonus_;
    } else if (u->name == "Defense") {
      base = &baseDefense_, bonus = &defenseBonus_;
    } else {
      continue;
    }
    // The bonus is what the total adds to the base, so the two sum to the total again: base 10 and
    // total 14 give a bonus of 4.
    const float b = c.GetBaseValue(u);
    *base = b;
    *bonus = c.GetTotalValue(u) - b;
  }
}

namespace {

// After the maximum changed: the damage taken is kept, but a living hero never ends at 0 and
// a dead one is not brought back by it.
void KeepDamageTaken(HeroHealth& h, float oldCurrent, float keptValue, int newMax) {
  // Init came before this call, so a dead hero's 0 is written back explicitly.
  if (oldCurrent <= 0) {
    h.SetCurrentHealthSilently(0);
    return;
  }
  // A kept value at or above the new maximum is not written; the health stays as Init left it.
  if (!(static_cast<float>(newMax) > keptValue)) return;
  // A falling maximum can use up all remaining health. At 30 of 100 with a new maximum of 60, the
  // kept value is 30 - 40 = -10, so the hero stays at 30 instead.
  if (keptValue <= 0) keptValue = std::min(oldCurrent, static_cast<float>(newMax));
  h.SetCurrentHealthSilently(keptValue);
}

}  // namespace

void HeroBase::RecalculateGearBonuses() {
  // Without a real controller the gear fields are 0 and nothing else is touched.
  const auto* eq = Services::IEquipmentController::Instance();
  if (!eq) {
    gearDamageBonus_ = gearAttackSpeedBonus_ = gearDefenseBonus_ = gearHealthBonus_ = gearMoveSpeedBonus_ = 0;
    return;
  }
  gearDamageBonus_ = eq->GetTotalForMapping(HeroStatMapping::Damage);
  gearAttackSpeedBonus_ = eq->GetTotalForMapping(HeroStatMapping::AttackRate);
  gearDefenseBonus_ = eq->GetTotalForMapping(HeroStatMapping::Defense);
  gearHealthBonus_ = eq->GetTotalForMapping(HeroStatMapping::MaxHealth);
  gearMoveSpeedBonus_ = eq->GetTotalForMapping(HeroStatMapping::MoveSpeed);
  // Marked even when the hit points do not change, since the shared snapshot holds the other gear
  // stats as well.
  HeroStatSystem::MarkDirty(EquipmentDirtyMask, DirtyReason::EquipmentChanged);

  HeroHealth* h = health_.get();
  if (!h) return;
  const int newMax = HeroMaxHitPoints();
  // Measured against the health component's present maximum, not the former gear bonus, so a
  // repeated call without a change gives 0 and leaves health alone.
  const int delta = newMax - HeroStatSystem::RoundHitPoints(h->MaxHealth());
  if (delta == 0 || newMax <= 0) return;
  // Must be read before Init, which sets the health up anew.
  const float oldCurrent = h->CurrentHealth();
  // Shifts current health by the change of the maximum. At 70 of 100 with 20 more from gear this
  // gives 90 of 120, still 30 damage taken.
  const float kept = static_cast<float>(HeroStatSystem::RoundHitPoints(oldCurrent)) + static_cast<float>(delta);
  h->Init(newMax);
  KeepDamageTaken(*h, oldCurrent, kept, newMax);
}

void HeroBase::OnMilestoneUnlocked(const Skills::Skill* skill, Skills::MilestoneType type) {
  if (type != Skills::MilestoneType::StatIncrease) return;
  // The shared snapshot reads the skill bonuses through the upgrade totals; without a mark the
  // new bonus would wait for an unrelated change.
  HeroStatSystem::MarkDirty(CardsDirtyMask, DirtyReason::LevelUp);
  HeroHealth* h = health_.get();
  // Both old values are needed after Init, which replaces them.
  const float oldMax = h ? h->MaxHealth() : 0.0f;
  const float oldCurrent = h ? h->CurrentHealth() : 0.0f;
  ApplyStatUpgrades();
  // Without a health component the upgrade fields are still refreshed; only the hit point part is
  // left out.
  if (!h) return;
  const int newMax = HeroMaxHitPoints();
  // The old maximum is a float, so a difference of up to 0.01 counts as no change.
  if (newMax < 1 || std::fabs(static_cast<float>(newMax) - oldMax) <= 0.01f) return;
  h->Init(newMax);
  // Current health keeps its fraction here, unlike in the gear path: 70.4 of 100 becomes 80.4 of
  // 110.
  KeepDamageTaken(*h, oldCurrent, oldCurrent + (static_cast<float>(newMax) - oldMax), newMax);
}

void HeroBase::SubscribeMilestones(const std::weak_ptr<int>& alive) {
  // Drops an earlier subscription first, so one milestone is never handled twice.
  UnsubscribeMilestones();
  auto* skills = Skills::SkillController::Instance();
  if (!skills) return;
  // Remembered so that the token goes back to the controller that issued it, even if Instance()
  // has changed by then.
  milestoneSource_ = skills;
  milestoneToken_ = skills->OnMilestoneUnlocked.Subscribe(
      [this, alive](const Skills::Skill* skill, const Skills::MilestoneBonus& m) {
        if (!alive.expired()) OnMilestoneUnlocked(skill, m.type);
      },
      this);
}

void HeroBase::UnsubscribeMilestones() {
  // If the controller has been destroyed there is nothing to unsubscribe from, and only the fields
  // are cleared.
  if (auto* skills = milestoneSource_.get()) skills->OnMilestoneUnlocked.Unsubscribe(milestoneToken_);
  milestoneSource_.reset();
  milestoneToken_ = 0;
}

void HeroBase::SubscribeGear() {
  UnsubscribeGear();
  Services::IEquipmentController& eq = Services::IEquipmentController::Get();
  gearSource_.Set(&eq);
  // Captured weakly, so the handler neither keeps the actor alive nor touches it after its end.
  std::weak_ptr<int> alive = life();
  gearToken_ = eq.OnEquipmentChanged().Subscribe(
      [this, alive] {
        if (!alive.expired()) RecalculateGearBonuses();
      },
      this);
}

void HeroBase::UnsubscribeGear() {
  // Uses the stored source, not the present controller, because the token belongs to the one it
  // came from.
  if (auto* eq = gearSource_.Get()) eq->OnEquipmentChanged().Unsubscribe(gearToken_);
  gearSource_.Set(nullptr);
  gearToken_ = 0;
}

}  // namespace Dunmarrow::Hero
