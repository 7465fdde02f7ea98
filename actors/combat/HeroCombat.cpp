// The fighting half of HeroBase: engagement, targeting, shots, the combat die, damage
// estimates, the reap check and the distance display.
#include <functional>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "actors/hero/Combat.h"
#include "actors/combat/CombatTemplates.h"
#include "actors/hero/DirtyMask.h"
#include "actors/hero/HeroBase.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/hero/HeroStats.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "actors/enemies/Health.h"
#include "world/fx/DiceRoller.h"
#include "actors/projectiles/Projectile.h"
#include "actors/reaper/ReaperManager.h"
#include "world/map/ReapLineSystem.h"
#include "world/services/IRunLoop.h"
#include "world/services/IBuffManager.h"
#include "world/services/IMapUI.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/ITask.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::Hero {

namespace {
using Enemies::Enemy;
using Harrowick::Utilities::Pooling::PooledObject;
using Harrowick::Utilities::Pooling::PoolManager;

float Planar(engine::Vec2 a, engine::Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// An object without the pool's marker counts as not pooled, so enemies placed directly are not
// mistaken for released ones.
bool BackInPool(const engine::GameObject* obj) {
  const auto* marker = obj->GetComponent<PooledObject>();
  return marker && marker->inPool;
}

// A missing health component reads as 0, which the callers' "<= 0" tests treat as dead.
float HealthOf(const Enemies::Health* h) { return h ? h->CurrentHealth() : 0.0f; }

// Kill-count damage multiplier of the enemy's type; 1 without a kill tracker.
float KillMultiplier(const Enemy* enemy) {
  const Stats::EnemyKillTracker* kills = Stats::EnemyKillTracker::Instance();
  if (!kills || !enemy) return 1.0f;
  return kills->GetDamageMultiplier(enemy->Stats());
}

// May still return null when neither the instance nor the search finds a tracker, so callers must
// check.
Stats::GameplayStatTracker* FindTracker() {
  if (auto* t = Stats::GameplayStatTracker::Instance()) return t;
  return engine::Runtime::Current().FindObjectOfType<Stats::GameplayStatTracker>();
}

void ShowBar(Enemies::Health* h, bool shown) {
  if (h) h->SetHealthBarVisible(shown);
}
}  // namespace

// ---- The frame ----

bool HeroBase::RunCombatSteps() {
  // Wisps run the same steps under other rules: they may keep a target that never engaged them,
  // and they leave targets that others are about to finish.
  const bool mainHero = !IsWispActor();

  // 1. Engaged enemies that are gone, dead or no longer engaged are forgotten.
  enemyRemovalBuffer_.clear();
  // The enemies to forget are collected first, because UnregisterEngagedEnemy erases from this
  // very set and would break the loop. The raw pointer serves only as a key here; the enemy is
  // touched through its reference, which is null once the object is gone.
  for (Enemy* e : engagedEnemies_) {
    auto it = engagedRefs_.find(e);
    Enemy* live = it != engagedRefs_.end() ? it->second.get() : nullptr;
    Enemies::Health* h = live ? live->GetHealth() : nullptr;
    if (!live || !live->gameObject()->activeInHierarchy() || !h || h->CurrentHealth() <= 0 || !live->IsEngaged())
      enemyRemovalBuffer_.push_back(e);
  }
  for (Enemy* e : enemyRemovalBuffer_) UnregisterEngagedEnemy(e);

  // 2. The current target must still be worth shooting.
  if (engine::GameObject* cur = currentEnemy_.get()) {
    // The two cached components may be empty while the target is set, so they are filled in before
    // the tests below rely on them.
    if (!currentEnemyHealth_) currentEnemyHealth_ = cur->GetComponent<Enemies::Health>();
    if (!currentEnemyComp_) currentEnemyComp_ = cur->GetComponent<Enemy>();
    Enemy* comp = currentEnemyComp_;
    bool drop = !cur->activeInHierarchy() || !comp || !comp->isActiveAndEnabled() || BackInPool(cur) ||
                !currentEnemyHealth_ || currentEnemyHealth_->CurrentHealth() <= 0;
    // The main hero holds on to a target only while it is registered as engaged. One picked by the
    // vision search is therefore dropped on the next frame and searched for again, until the enemy
    // engages.
    if (!drop && mainHero && !engagedEnemies_.count(comp)) drop = true;
    // A wisp lets go of an enemy that others are already on and that one plain hit of its own
    // would finish. With 8 health left and 10 damage per hit, the target is dropped and step 3
    // chooses anew.
    if (!drop && !mainHero && allowAttacks_ && EstimateCombinedDps(cur) > 0) {
      const float perHit = EstimatePerHitAgainst(comp, this);
      if (perHit > 0 && currentEnemyHealth_->CurrentHealth() <= perHit) drop = true;
    }
    if (drop) {
      ShowBar(currentEnemyHealth_, false);
      ClearCombatTarget();
    }
  } else {
    ClearCombatTarget();
  }

  // 3. Target search.
  engine::GameObject* target = nullptr;
  if (allowAttacks_) {
    target = currentEnemy_.get();
    if (!target) {
      // Open search happens only while nobody is engaged. Once the set has entries, the nearest of
      // those is taken, however many closer enemies stand idle.
      if (engagedEnemies_.empty()) {
        const float vision = stats ? stats->visionRange : 5.0f;
        const float range = unlimitedAggroRange_ ? combatAggroRange_ : vision;
        target = mainHero ? FindNearestEnemy(range) : FindNearestEnemyTimeAware(range, wispAvoidIfTTKBelowSeconds_);
      } else {
        const engine::Vec2 me = gameObject()->position();
        float best = std::numeric_limits<float>::infinity();
        for (Enemy* e : engagedEnemies_) {
          Enemy* live = engagedRefs_[e].get();
          if (!live) continue;
          const float d = Planar(live->gameObject()->position(), me);
          // An actor at work answers enemies that chase it. Those chasing someone else count only
          // when assistance is switched on and they are within the threat radius, the same rule
          // OnEnemyEngage applies.
          if (state_ == State::PerformingTask && EngagedEnemyTarget(e) != gameObject()) {
            if (!assistWispWhileOnTask_ || d > assistWispThreatRadius_) continue;
          }
          if (d < best) {
            best = d;
            target = live->gameObject();
          }
        }
      }
    }
  }

  // 4. Fight it.
  if (target) {
    // The health bar moves with the target: the old one is hidden while its health pointer is
    // still at hand, then the new one is shown.
    if (target != currentEnemy_.get()) {
      ShowBar(currentEnemyHealth_, false);
      currentEnemy_ = target;
      currentEnemyHealth_ = target->GetComponent<Enemies::Health>();
      ShowBar(currentEnemyHealth_, true);
      currentEnemyComp_ = target->GetComponent<Enemy>();
    } else if (!currentEnemyHealth_) {
      currentEnemyHealth_ = target->GetComponent<Enemies::Health>();
      ShowBar(currentEnemyHealth_, true);
      if (!currentEnemyComp_) currentEnemyComp_ = target->GetComponent<Enemy>();
    }
    // The task must hear of the interruption before HandleCombat, which releases the claim and
    // changes the state that this test reads.
    if (state_ == State::PerformingTask)
      if (Tasks::ITask* task = CurrentTask()) task->OnInterrupt(this);
    HandleCombat(target);
    return true;
  }

  // 5. Nothing to fight.
  EndCombatIfDone();
  return false;
}

// Acts only when the actor is in combat and the last engagement is gone, so it can be called every
// frame without disturbing an actor that is idle or at work.
void HeroBase::EndCombatIfDone() {
  if (state_ != State::Combat || !engagedEnemies_.empty()) return;
  // A roll still under way must not set the factor after combat has ended.
  if (rollRoutine_.Running()) StopRoutine(rollRoutine_);
  rollRoutine_.Reset();
  isRolling_ = false;
  // The rolled bonus lasts for one fight. Without this the next fight would begin with the factor
  // of the last one.
  combatDamageMultiplier_ = 1.0f;
  if (DiceRoller* die = diceRoller.get()) die->ResetRoll();
  ShowBar(currentEnemy_ ? currentEnemyHealth_ : nullptr, false);
  ClearCombatTarget();
  // The state leaves Combat before the task controller is asked for the next task, so the choice
  // is not made for an actor that still counts as fighting.
  state_ = State::Idle;
  if (Tasks::TaskController* tc = taskCtrl_.get()) tc->SelectEarliestTask(this);
}

// The target and its two cached components are cleared together, since the plain pointers mean
// nothing without the object they came from. Callers hide the health bar first, because the
// pointer to it is lost here.
void HeroBase::ClearCombatTarget() {
  currentEnemy_.reset();
  currentEnemyHealth_ = nullptr;
  currentEnemyComp_ = nullptr;
}

// Runs every frame from RunCombatSteps and also straight from OnEnemyEngage. Moving and entering
// combat come first and happen at any distance; the checks after them decide only whether a shot
// is fired now.
void HeroBase::HandleCombat(engine::GameObject* enemy) {
  if (!enemy) return;
  if (engine::PathAgent* agent = ai_.get()) agent->canMove = true;

  if (state_ != State::Combat) {
    // The die is rolled once, on entering combat, and the roll lasts one attack interval: at 2
    // attacks per second it takes 0.5 s. A rate of zero has no interval, so 0.5 s is used instead.
    if (diceUnlocked_ && diceRoller && !isRolling_) {
      const float rate = HeroStatSystem::GetSnapshot().attacksPerSecond;
      rollRoutine_ = StartRoutine(RollForCombat(rate > 0 ? 1.0f / rate : 0.5f));
    }
    // Has to precede the change of state below, which would hide that a task was being worked on.
    if (state_ == State::PerformingTask) ReleaseCurrentClaim();
  }
  state_ = State::Combat;
  // The destination is set only when it differs, as this line is reached on every frame of a
  // fight.
  if (engine::PathDestinationSetter* s = setter_.get(); !s || s->target() != enemy) SetDestination(enemy);

  auto* health = enemy->GetComponent<Enemies::Health>();
  if (!health || health->CurrentHealth() <= 0) return;
  const float vision = stats ? stats->visionRange : 5.0f;
  if (Planar(enemy->position(), gameObject()->position()) > vision) return;
  if (!allowAttacks_) return;

  const float rate = HeroStatSystem::GetSnapshot().attacksPerSecond;
  // A rate of zero gives an infinite wait, so the actor closes in but does not shoot; 4 attacks
  // per second give 0.25 s.
  const float interval = rate > 0 ? 1.0f / rate : std::numeric_limits<float>::infinity();
  const float now = engine::Time::time();
  // While the die is rolling no shot leaves, even if the interval has passed, so the first shot
  // already carries the rolled factor.
  if (now - lastAttack_ < interval || isRolling_) return;

  lastMoveDir_ = enemy->position() - gameObject()->position();
  Attack(enemy);
  // The wait starts anew even if Attack returned without firing, so a failed attempt is repeated
  // after a full interval and not on the next frame.
  lastAttack_ = now;
}

// Checks the target again for itself, then takes a shot from the pool, places it and hands it the
// finished damage. The target's defence plays no part in the sum made here.
void HeroBase::Attack(engine::GameObject* target) {
  CombatTemplates::RegisterAll();  // a world's first shot finds the shot templates
  const engine::Prefab* shotTemplate = stats ? stats->ProjectilePrefab() : nullptr;
  // An enemy released to its pool can still be a valid object, so being non-null is not enough to
  // be shot at.
  if (!shotTemplate || !target || !target->activeInHierarchy() || BackInPool(target)) return;
  auto* health = target->GetComponent<Enemies::Health>();
  if (!health || health->CurrentHealth() <= 0) return;

  if (engine::Animator* a = animator.get(); a && a->controller()) a->Play("Attack", 0.0f);
  OnAttackAnimationStarted();

  engine::GameObject* shot = PoolManager::Get(*shotTemplate);
  if (!shot) return;
  engine::GameObject* origin = projectileOrigin.get();
  // Position and rotation are both set for each shot, since a pooled object may bring along those
  // of its last flight.
  shot->setPosition(origin ? origin->position() : gameObject()->position());
  shot->setLocalRotation(0);
  auto* projectile = shot->GetComponent<Projectile>();
  if (!projectile) {
    // A shot that cannot fly would stay in the scene for good.
    PoolManager::Release(shot);
    return;
  }

  const HeroStatsSnapshot s = HeroStatSystem::GetSnapshot();
  // With 10 damage, a die factor of 1.3 and a kill factor of 1.2, base is 13 and damage 15.6. A
  // critical hit doubles that to 31.2, and the bonus passed to Init is 31.2 - 13 = 18.2. The bonus
  // thus covers kills and criticals, while the die counts as part of the base.
  const float k = KillMultiplier(target->GetComponent<Enemy>());
  const float base = s.damage * combatDamageMultiplier_;
  float damage = k * base;
  // The chance is held in percent: 25 becomes 0.25, and anything above 100 is cut to 1. At 0 no
  // random number is drawn.
  const float p = std::clamp(s.critChancePercent / 100.0f, 0.0f, 1.0f);
  bool critical = false;
  if (p > 0 && engine::Random::value() < p) {
    critical = true;
    if (auto* tracker = FindTracker()) tracker->AddCriticalHit();
    damage *= 2.0f;
  }
  projectile->Init(target, damage, true, nullptr, combatSkill, damage - base, critical, -1);
}

// Keeps its own reference to the die, because the die may be destroyed while the routine waits;
// the factor then falls back to 1. EndCombatIfDone stops the routine if the fight ends first, and
// has to reset isRolling_ itself, since the line after the wait is then not reached.
engine::Routine HeroBase::RollForCombat(float duration) {
  engine::Ref<DiceRoller> die = diceRoller;
  if (!diceUnlocked_ || !die) co_return;
  isRolling_ = true;
  // The attack interval is counted from the start of the roll. As the roll lasts about one
  // interval, the first shot can follow soon after it ends.
  lastAttack_ = engine::Time::time();
  co_await die->Roll(duration);
  isRolling_ = false;
  // Each point on the die adds a tenth: a result of 3 gives 1.3.
  combatDamageMultiplier_ = die ? 1.0f + 0.1f * static_cast<float>(die->Result) : 1.0f;
  // Only the main hero's roll is announced and pushed into the shared stats; a wisp's factor stays
  // in its own field and is read from there.
  if (!IsWispActor()) {
    HeroStatSystem::MarkDirty(DirtyMask::Damage);
    HeroStatSystem::ForceRunStartRefresh();
    OnMainHeroDiceChanged.Raise();
  }
}

// ---- Engagement ----

void HeroBase::SubscribeCombat() {
  // The events belong to Enemy and not to this actor, so they can outlive it. The handlers hold a
  // weak life token and do nothing once it has expired.
  std::weak_ptr<int> alive = life();
  // A non-zero token means the subscription stands, which makes repeated calls harmless. Wisps do
  // not listen to OnEngage and so gain no engagements this way.
  if (!IsWispActor() && !engageToken_)
    engageToken_ = Enemy::OnEngage.Subscribe(
        [this, alive](Enemy* e) {
          if (!alive.expired()) OnEnemyEngage(e);
        },
        this);
  // An enemy put back in its pool or destroyed leaves every fight at once.
  if (!goneToken_)
    goneToken_ = Enemy::OnGone.Subscribe(
        [this, alive](Enemy* e) {
          if (!alive.expired()) UnregisterEngagedEnemy(e);
        },
        this);
}

// Enemies raise this again at every target update while they have a target, so the same enemy
// arrives here many times. The first call registers it; later ones only refresh whom it is
// chasing, and any of them may lead on to an attack.
void HeroBase::OnEnemyEngage(Enemy* enemy) {
  if (!enemy) return;
  // An engaged enemy that raises without a target of its own leaves the fight. Checked here
  // rather than by a handler per engaged enemy, which every raise of every enemy would call.
  if (engagedEnemies_.count(enemy) && !enemy->IsEngaged()) UnregisterEngagedEnemy(enemy);
  // A dead enemy is also taken out here, which clears it as the current target if it was one.
  Enemies::Health* health = enemy->GetHealth();
  if (!health || health->CurrentHealth() <= 0) {
    UnregisterEngagedEnemy(enemy);
    return;
  }
  engine::PathDestinationSetter* es = enemy->Setter();
  engine::GameObject* chased = es ? es->target() : nullptr;
  // An enemy turned away here is not registered, so it cannot pull the actor off its task; it gets
  // another chance when it next raises the event.
  if (state_ == State::PerformingTask && chased != gameObject()) {
    if (!assistWispWhileOnTask_ ||
        Planar(enemy->gameObject()->position(), gameObject()->position()) > assistWispThreatRadius_)
      return;
  }
  if (!enemy->IsEngaged()) {
    UnregisterEngagedEnemy(enemy);
    return;
  }

  if (engagedEnemies_.count(enemy)) {
    enemyTargets_[enemy] = chased;
  } else {
    engagedEnemies_.insert(enemy);
    // The set and maps use the raw pointer as their key, and this reference is the way to learn
    // whether the enemy still exists before touching it.
    engagedRefs_[enemy] = enemy;
    enemyTargets_[enemy] = chased;
    std::weak_ptr<int> alive = life();
    // Subscribed once per engagement, with the token kept so that UnregisterEngagedEnemy can
    // remove exactly this handler. Doing it on every raise would pile up handlers.
    enemyDeathHandlers_[enemy] = health->OnDeath.Subscribe(
        [this, alive, enemy] {
          if (!alive.expired()) UnregisterEngagedEnemy(enemy);
        },
        this);
  }

  if (!allowAttacks_) return;
  // A target already chosen is kept. Further enemies are registered but do not draw the actor away
  // from it.
  if (currentEnemy_ && currentEnemy_.get() != enemy->gameObject()) return;
  if (!currentEnemy_) {
    ShowBar(currentEnemyHealth_, false);
    currentEnemy_ = enemy->gameObject();
    currentEnemyHealth_ = health;
    ShowBar(health, true);
    if (!currentEnemyComp_) currentEnemyComp_ = enemy;
  }
  if (state_ == State::PerformingTask)
    if (Tasks::ITask* task = CurrentTask()) task->OnInterrupt(this);
  // Fights at once and does not wait for the next frame, so combat can start in the middle of the
  // enemy's own update.
  HandleCombat(enemy->gameObject());
}

// Reached from the frame's clean-up, from the enemy's death and from its leaving the map, in any
// order and possibly more than once. The maps are changed only if the enemy was in the set; the
// target is cleared in either case if it is this enemy.
void HeroBase::UnregisterEngagedEnemy(Enemy* enemy) {
  if (!enemy) return;
  auto refIt = engagedRefs_.find(enemy);
  Enemy* live = refIt != engagedRefs_.end() ? refIt->second.get() : nullptr;
  if (engagedEnemies_.erase(enemy)) {
    enemyTargets_.erase(enemy);
    // The handler is removed only through a live enemy. If the object is gone there is nothing to
    // unsubscribe from, and just the token is dropped.
    if (auto it = enemyDeathHandlers_.find(enemy); it != enemyDeathHandlers_.end()) {
      if (live)
        if (Enemies::Health* h = live->GetHealth()) h->OnDeath.Unsubscribe(it->second);
      enemyDeathHandlers_.erase(it);
    }
    engagedRefs_.erase(enemy);
  } else if (refIt == engagedRefs_.end()) {
    live = enemy;  // not engaged: the caller vouches for it
  }
  // Pointer comparison only: the enemy may be on its way out.
  const bool isTarget = currentEnemyComp_ == enemy || (live && currentEnemy_.get() == live->gameObject());
  // No new target is picked here. That is left to step 3 of the next RunCombatSteps, so this can
  // run from inside an event of the enemy.
  if (isTarget) {
    if (currentEnemy_) ShowBar(currentEnemyHealth_, false);
    ClearCombatTarget();
  }
}

// Death handlers are removed first, while the references needed to reach the enemies still exist;
// only then are the maps emptied. The tokens go back to 0 so that SubscribeCombat can subscribe
// again.
void HeroBase::DropEngagements() {
  for (auto& [enemy, token] : enemyDeathHandlers_) {
    auto it = engagedRefs_.find(enemy);
    if (Enemy* live = it != engagedRefs_.end() ? it->second.get() : nullptr)
      if (Enemies::Health* h = live->GetHealth()) h->OnDeath.Unsubscribe(token);
  }
  Enemy::OnEngage.Unsubscribe(engageToken_);
  Enemy::OnGone.Unsubscribe(goneToken_);
  engageToken_ = 0;
  goneToken_ = 0;
  engagedEnemies_.clear();
  engagedRefs_.clear();
  enemyDeathHandlers_.clear();
  enemyTargets_.clear();
  if (currentEnemy_) ShowBar(currentEnemyHealth_, false);
  ClearCombatTarget();
}

// Tells whom the enemy was chasing when it last raised OnEngage, not necessarily at this moment.
// Null means it is not registered, had no target or the target is gone.
engine::GameObject* HeroBase::EngagedEnemyTarget(Enemy* enemy) const {
  auto it = enemyTargets_.find(enemy);
  return it != enemyTargets_.end() ? it->second.get() : nullptr;
}

// ---- Search and estimates ----

// The nearest living enemy within `range` and near the camera's view that `skip` lets through.
static engine::GameObject* NearestLivingEnemy(engine::Vec2 me, float range, const std::function<bool(Enemy*)>& skip) {
  const std::vector<Enemy*>* candidates = Enemies::EnemyActivator::ActiveEnemies();
  if (!candidates) return nullptr;
  bool haveBox = false;
  engine::Vec2 lo{}, hi{};
  // The search is limited to the view plus 2 units on each side. With the centre at x = 10 and a
  // half width of 8, enemies from x = 0 to x = 20 qualify. Without a camera on the activator's
  // object only the range counts.
  if (auto* activator = Enemies::EnemyActivator::Instance())
    if (auto* cam = activator->GetComponent<engine::Camera>()) {
      const engine::Vec2 c = cam->viewCentre(), h = cam->halfExtents();
      lo = {c.x - h.x - 2, c.y - h.y - 2};
      hi = {c.x + h.x + 2, c.y + h.y + 2};
      haveBox = true;
    }
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (Enemy* e : *candidates) {
    if (!e || !e->gameObject()) continue;
    const engine::Vec2 p = e->gameObject()->position();
    if (haveBox && (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y)) continue;
    // The cheap tests come before skip, which may add up the damage of several attackers. Skip may
    // also rely on the health component being there, as an enemy without one does not get this
    // far.
    if (HealthOf(e->GetHealth()) <= 0) continue;
    if (skip && skip(e)) continue;
    const float d = Planar(p, me);
    // The range is inclusive, and of two enemies equally far away the one listed first is kept.
    if (d <= range && d < bestDistance) {
      bestDistance = d;
      best = e->gameObject();
    }
  }
  return best;
}

engine::GameObject* HeroBase::FindNearestEnemy(float range) const {
  return NearestLivingEnemy(gameObject()->position(), range, nullptr);
}

engine::GameObject* HeroBase::FindNearestEnemy() const { return FindNearestEnemy(stats ? stats->visionRange : 5.0f); }

// Passes over enemies that the other fighters on them would bring down in time. At 40 damage per
// second from the others, an enemy with 100 maximum health takes 2.5 s, so a threshold of 3 skips
// it. The measure is maximum health, not what is left.
engine::GameObject* HeroBase::FindNearestEnemyTimeAware(float range, float thresholdSec) const {
  if (thresholdSec <= 0) return FindNearestEnemy(range);
  // Enemies this actor would kill within the threshold are left to others.
  engine::GameObject* best = NearestLivingEnemy(gameObject()->position(), range, [&](Enemy* e) {
    const float dps = EstimateCombinedDps(e->gameObject());
    return dps > 0 && thresholdSec >= std::max(e->GetHealth()->MaxHealth(), 0.0001f) / dps;
  });
  // When every enemy in range was passed over, the plain nearest one is better than standing idle.
  return best ? best : FindNearestEnemy(range);
}

// Attacks per second times the average hit after defence. A critical hit doubles the damage, so a
// chance of 0.25 raises the average by 1.25. Damage, rate and chance come from the shared
// snapshot; only the die factor and the permission to attack are the attacker's own.
float HeroBase::EstimateDpsAgainst(const Enemy* enemy, const HeroBase* attacker) {
  if (!enemy || !attacker || !attacker->allowAttacks_ || !attacker->stats || !enemy->gameObject()) return 0;
  const HeroStatsSnapshot s = HeroStatSystem::GetSnapshot();
  const float k = KillMultiplier(enemy);
  const float p = std::clamp(s.critChancePercent / 100.0f, 0.0f, 1.0f);
  return std::max(0.0f, s.attacksPerSecond) *
         Combat::ApplyDefense((1 + p) * k * s.damage * attacker->combatDamageMultiplier_, enemy->GetDefense());
}

// One ordinary hit after defence. Criticals are left out, so an enemy counted as dying from one
// hit does not depend on luck.
float HeroBase::EstimatePerHitAgainst(const Enemy* enemy, const HeroBase* attacker) {
  if (!enemy || !attacker || !attacker->allowAttacks_ || !attacker->stats) return 0;
  const HeroStatsSnapshot s = HeroStatSystem::GetSnapshot();
  return Combat::ApplyDefense(KillMultiplier(enemy) * s.damage * attacker->combatDamageMultiplier_,
                              enemy->GetDefense());
}

// Adds up what everyone except this actor is doing to the enemy. Zero therefore means that nobody
// else is on it, and RunCombatSteps then keeps a wisp on its target however weak that target is.
float HeroBase::EstimateCombinedDps(engine::GameObject* enemyTransform) const {
  if (!enemyTransform) return 0;
  const Enemy* enemy = enemyTransform->GetComponent<Enemy>();
  if (!enemy) return 0;
  // Someone still walking towards the enemy counts as fighting it, even before taking it as a
  // target.
  auto fights = [enemyTransform](const HeroBase* a) {
    if (a->currentEnemy_.get() == enemyTransform) return true;
    const engine::PathDestinationSetter* s = a->setter_.get();
    return s && s->target() == enemyTransform;
  };
  float sum = 0;
  if (HeroController* main = HeroController::Instance(); main && main != this && fights(main))
    sum += EstimateDpsAgainst(enemy, main);
  if (Enemy::CombatWisps)
    for (HeroBase* w : Enemy::CombatWisps())
      if (w && w != this && w->isActiveAndEnabled() && fights(w)) sum += EstimateDpsAgainst(enemy, w);
  return sum;
}

// ---- The main hero's duties ----

void HeroBase::CheckReapDistance() {
  // The reaper comes once per actor by this route; after that the distance no longer matters.
  if (reaperSpawnedByDistance_) return;
  Stats::GameplayStatTracker* tracker = Stats::GameplayStatTracker::Instance();
  if (!tracker) return;
  const float reap = MapGeneration::ReapLineSystem::ReapDistance(tracker, Buffs());
  if (gameObject()->position().x < reap) return;

  Services::IRunLoop& run = Services::IRunLoop::Get();
  HeroHealth* health = health_ ? health_.get() : GetComponent<HeroHealth>();
  // Leaves without setting the flag, so the check is repeated on the next call until the map, the
  // prefab and a living hero are all there.
  if (!health || health->CurrentHealth() <= 0 || !run.ReaperPrefab() || !run.CurrentMap()) return;

  // The strike comes later than this call, so the callback holds a reference that turns null if
  // the hero is destroyed in between.
  engine::Ref<engine::GameObject> hero = gameObject();
  auto onKill = [hero] {
    engine::GameObject* h = hero.get();
    if (!h) return;
    // The place is read before the hero is switched off, and the gravestone goes there.
    const engine::Vec2 at = h->position();
    h->SetActive(false);
    // Asked again when the reaper strikes: the loop that started the run may be gone.
    Services::IRunLoop& m = Services::IRunLoop::Get();
    if (m.GravestonePrefab() && m.CurrentMap())
      if (engine::GameObject* stone = engine::Instantiate(*m.GravestonePrefab(), m.CurrentMap())) {
        stone->setPosition(at);
        stone->setLocalRotation(0);
      }
  };
  Enemies::ReaperManager::Spawn(run.ReaperPrefab(), gameObject(), run.CurrentMap(), false, onKill,
                                run.ReaperSpawnOffset());
  reaperSpawnedByDistance_ = true;
}

void HeroBase::HudDistanceTick() {
  if (auto* ui = mapUI_.Get()) ui->UpdateDistance(gameObject()->position().x);
}

}  // namespace Dunmarrow::Hero
