/*
 * Flies a pooled shot to its target and delivers the hit. Init must run on each reuse, as it sets
 * the target, damage and source; Update then homes in every frame until Hit, or returns the shot
 * when the target is gone. Hit chooses between instant kill, hero or Wisp damage and plain damage,
 * then plays sound and effect and ends in ReturnToPool. Enabled shots also list themselves in a
 * static table, read through Active.
 */
#include "actors/projectiles/Projectile.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/utilities/pooling/PoolAutoReturn.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/health/HealthBase.h"
#include "actors/hero/HeroBase.h"
#include "actors/hero/HeroHealth.h"
#include "world/health/IDamageable.h"
#include "world/health/IHasHealth.h"
#include "actors/enemies/Enemy.h"
#include "actors/reaper/ReaperManager.h"
#include "world/skills/SkillController.h"
#include "world/audio/ProjectileHitSfx.h"
#include "world/services/IRunLoop.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow {

namespace {
using Harrowick::Utilities::Pooling::PoolAutoReturn;
using Harrowick::Utilities::Pooling::PoolManager;

Stats::GameplayStatTracker* FindTracker() {
  if (auto* t = Stats::GameplayStatTracker::Instance()) return t;
  return engine::Runtime::Current().FindObjectOfType<Stats::GameplayStatTracker>();
}

Skills::SkillController* FindSkills() {
  if (auto* s = Skills::SkillController::Instance()) return s;
  return engine::Runtime::Current().FindObjectOfType<Skills::SkillController>();
}

// A Wisp carries a HeroBase but no hit points of its own.
bool IsWispTarget(engine::GameObject* target) {
  if (target->GetComponent<Hero::HeroHealth>()) return false;
  auto* actor = target->GetComponent<Hero::HeroBase>();
  return actor && actor->IsWisp();
}

void LaunchEnemyShot(engine::GameObject* shot, engine::GameObject* target, float damage, int attackerLevel) {
  if (!shot) return;
  auto* p = shot->GetComponent<Projectile>();
  if (!p) {
    // Without a Projectile there is no Update here to steer or return the object, so it goes back
    // to the pool at once.
    PoolManager::Release(shot);
    return;
  }
  p->Init(target, damage, false, nullptr, nullptr, 0, false, attackerLevel);
}
}  // namespace

void Projectile::InstallEnemyLauncher() {
  // Keeps a launcher that is already set, so the Awake of each shot can call this.
  if (!Enemies::Enemy::LaunchShot) Enemies::Enemy::LaunchShot = &LaunchEnemyShot;
}

void Projectile::Awake() { InstallEnemyLauncher(); }

std::vector<Projectile*> Projectile::Active() {
  std::vector<Projectile*> out;
  for (auto it = active_.begin(); it != active_.end();) {
    // A pointer may only be handed out while its life token holds. erase returns the next entry,
    // so the walk can go on.
    if (it->second.expired()) {
      it = active_.erase(it);
      continue;
    }
    out.push_back(it->first);
    ++it;
  }
  return out;
}

void Projectile::OnEnable() { active_[this] = life(); }

void Projectile::OnDisable() { active_.erase(this); }

// A world torn down without disable hooks must not leave dangling entries.
void Projectile::OnDestroy() { active_.erase(this); }

void Projectile::Init(engine::GameObject* target, float damage, bool fromHero, const engine::Prefab* hitEffect,
                      const Skills::Skill* combatSkill, float bonusDamage, bool isCritical, int attackerLevel) {
  target_ = target;
  damage_ = damage;
  fromHero_ = fromHero;
  effectPrefab_ = hitEffect ? hitEffect : hitEffectPrefab;
  combatSkill_ = combatSkill;
  bonusDamage_ = bonusDamage;
  isCritical_ = isCritical;
  attackerLevel_ = attackerLevel;
  // A reused shot may still have the angle of its last flight.
  gameObject()->setLocalRotation(0);
  targetHasHealth_ = target ? target->GetComponent<IHasHealth>() : nullptr;
  targetDamageable_ = target ? target->GetComponent<IDamageable>() : nullptr;
}

void Projectile::Update() {
  // The null test must come before the health check, because targetHasHealth_ is a raw pointer
  // into the target.
  engine::GameObject* target = target_.get();
  // A target put away (back in its pool) counts as gone: the object may soon be someone else.
  if (!target || !target->activeInHierarchy() || (targetHasHealth_ && targetHasHealth_->CurrentHealth() <= 0)) {
    ReturnToPool();
    return;
  }
  engine::GameObject* self = gameObject();
  const engine::Vec2 to = target->position() - self->position();
  // Almost on top of the target there is no usable direction; otherwise an offset of (0, 3) gives
  // 90 degrees.
  if (rotateToFaceTarget && to.x * to.x + to.y * to.y > 1e-12f)
    self->setLocalRotation(std::atan2(to.y, to.x) * 180.0f / 3.14159265358979f);

  const float maxStep = speed * engine::Time::deltaTime();
  // At speed 10 and 0.02 seconds the step is 0.2, so from 5 away the shot covers 0.2 / 5 = 0.04 of
  // the offset. Within one step it lands on the target instead of overshooting, and a zero
  // distance never reaches the division.
  const float dist = std::sqrt(to.x * to.x + to.y * to.y);
  if (dist <= maxStep || dist <= 0)
    self->setPosition(target->position());
  else
    self->setPosition(self->position() + to * (maxStep / dist));

  // Measured again after the move, so an arriving shot hits in the same frame.
  const engine::Vec2 left = target->position() - self->position();
  if (std::sqrt(left.x * left.x + left.y * left.y) <= hitDistance) Hit();
}

void Projectile::Hit() {
  engine::GameObject* target = target_.get();
  bool instantKill = false;
  if (fromHero_ && combatSkill_ && target)
    if (auto* skills = FindSkills()) instantKill = skills->RollForEffect(combatSkill_, Skills::MilestoneType::InstantKill);

  if (instantKill) {
    Services::IRunLoop& run = Services::IRunLoop::Get();
    Enemies::ReaperManager* reaper = nullptr;
    if (target)
      reaper = Enemies::ReaperManager::Spawn(run.ReaperPrefab(), target, nullptr, true, nullptr,
                                             run.ReaperSpawnOffset());
    if (!reaper && target) {
      // Read before the kill, since this remaining health is what gets counted as damage dealt.
      const float h = targetHasHealth_ ? targetHasHealth_->CurrentHealth() : 0.0f;
      if (auto* base = target->GetComponent<HealthBase>())
        base->KillImmediately();
      else if (targetDamageable_)
        targetDamageable_->TakeDamage(1000000.0f, 0, false);
      if (auto* tracker = FindTracker()) tracker->AddDamageDealt(h);
    }
  } else if (target) {
    // damage_ includes the bonus: 12 with a bonus of 2 is passed on as 10 and 2. For a Wisp the
    // main hero receives 10 x 0.5 = 5 and the same 2.
    const float a = damage_ - bonusDamage_;
    bool delivered = false;
    if (!fromHero_ && attackerLevel_ >= 0) {
      if (auto* heroHealth = target->GetComponent<Hero::HeroHealth>()) {
        heroHealth->TakeDamageFromEnemy(a, attackerLevel_, bonusDamage_, isCritical_);
        delivered = true;
      } else if (IsWispTarget(target)) {
        if (auto* main = Hero::HeroHealth::Instance())
          main->TakeDamageFromEnemy(a * 0.5f, attackerLevel_, bonusDamage_, isCritical_);
        // Set even when there is no main hero, so an enemy shot at a Wisp does not fall through to
        // the plain damage below.
        delivered = true;
      }
    }
    if (!delivered && targetDamageable_) targetDamageable_->TakeDamage(a, bonusDamage_, isCritical_);
    if (fromHero_)
      if (auto* tracker = FindTracker()) tracker->AddDamageDealt(damage_);
  }

  if (auto* sfx = GetComponent<Audio::ProjectileHitSfx>()) sfx->PlayHit();
  SpawnEffect();
  ReturnToPool();
}

void Projectile::SpawnEffect() {
  if (!effectPrefab_) return;
  engine::GameObject* fx = PoolManager::Get(*effectPrefab_);
  if (!fx) return;
  // Uses the shot's own position, which is why Hit calls this before ReturnToPool.
  fx->setPosition(gameObject()->position());
  fx->setLocalRotation(0);
  fx->GetOrAddComponent<PoolAutoReturn>()->ReturnAfter(effectDuration);
}

void Projectile::ReturnToPool() {
  // Cleared so that an idle shot keeps no pointer to a target that may be gone.
  target_.reset();
  targetHasHealth_ = nullptr;
  targetDamageable_ = nullptr;
  PoolManager::Release(gameObject());
}

}  // namespace Dunmarrow
