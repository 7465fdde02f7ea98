/*
 * Runs a short-lived killer tied to one target. Spawn places and perhaps mirrors a new instance,
 * Init records the target and its pool serial, and Update slides it along. The strike is timed by
 * the animator, whose events call KillTarget and DestroySelf, and not by the slide. KillTarget
 * kills through the target's health, updates the statistics, runs the callback and, for a hero,
 * ends the run through the run loop.
 */
#include "actors/reaper/ReaperManager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "world/health/HealthBase.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "world/health/IDamageable.h"
#include "world/health/IHasHealth.h"
#include "world/map/MapGenerationConfig.h"
#include "world/services/IRunLoop.h"
#include "world/services/IBuffManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Enemies {

namespace {
using Harrowick::Utilities::Pooling::PooledObject;

Stats::GameplayStatTracker* FindTracker() {
  if (auto* t = Stats::GameplayStatTracker::Instance()) return t;
  return engine::Runtime::Current().FindObjectOfType<Stats::GameplayStatTracker>();
}
}  // namespace

ReaperManager* ReaperManager::Spawn(const engine::Prefab* prefab, engine::GameObject* target,
                                    engine::GameObject* parent, bool fromHero, std::function<void()> onKill,
                                    std::optional<engine::Vec2> positionOffset) {
  if (!prefab || !target) return nullptr;
  engine::Vec2 offset = positionOffset.value_or(engine::Vec2{0, 0});
  const bool mirrored = engine::Random::value() < 0.5f;
  // The offset and the local x scale flip together, so the mirrored reaper is a reflection about
  // the target: an offset of (1, 0) becomes (-1, 0), and Update reads the negative scale to slide
  // the opposite way.
  if (mirrored) offset.x = -offset.x;

  engine::GameObject* go = engine::Instantiate(*prefab, parent);
  if (!go) return nullptr;
  go->setPosition(target->position() + offset);
  go->setLocalRotation(0);
  if (mirrored) {
    engine::Vec2 s = go->localScale();
    s.x = -s.x;
    go->setLocalScale(s);
  }
  auto* reaper = go->GetComponent<ReaperManager>();
  if (reaper) reaper->Init(target, fromHero, std::move(onKill));
  return reaper;
}

void ReaperManager::Init(engine::GameObject* target, bool fromHero, std::function<void()> onKill) {
  target_ = target;
  hadTarget_ = target != nullptr;
  fromHero_ = fromHero;
  onKill_ = std::move(onKill);
  const PooledObject* pooled = target ? target->GetComponent<PooledObject>() : nullptr;
  targetPooled_ = pooled != nullptr;
  targetSerial_ = pooled ? pooled->serial : 0;
}

void ReaperManager::Awake() {
  animator_ = GetComponent<engine::Animator>();
  if (engine::Animator* a = animator_.get()) {
    killToken_ = a->AddEventHandler("KillTarget", [this](const engine::AnimationEvent&) { KillTarget(); }, this);
    destroyToken_ = a->AddEventHandler("DestroySelf", [this](const engine::AnimationEvent&) { DestroySelf(); }, this);
  }
}

void ReaperManager::OnDestroy() {
  // Both handlers capture this, so they are removed by owner before the component goes; an event
  // arriving later would call into a dead object.
  if (engine::Animator* a = animator_.get()) a->RemoveEventHandlers(this);
}

void ReaperManager::OnEnable() {
  startPosition_ = gameObject()->position();
  moved_ = 0;
  movedDown_ = 0;
}

void ReaperManager::Update() {
  const float dt = engine::Time::deltaTime();
  if (moved_ < moveDistance) {
    // The step is capped at what is left, so the slide does not overshoot: with 0.5 to go, speed 5
    // and a frame of 0.2 s it moves 0.5, not 1.
    const float step = std::min(moveSpeed * dt, moveDistance - moved_);
    // The slide follows the object's own right axis, so at 90 degrees it runs along +y; a negative
    // x scale reverses it.
    const float rad = gameObject()->rotation() * 3.14159265358979f / 180.0f;
    engine::Vec2 right{std::cos(rad), std::sin(rad)};
    if (gameObject()->localScale().x < 0) right = right * -1.0f;
    gameObject()->setPosition(gameObject()->position() + right * step);
    moved_ += step;
  }
  if (moveDownDistance > 0 && movedDown_ < moveDownDistance) {
    const float step = std::min(moveDownSpeed * dt, moveDownDistance - movedDown_);
    gameObject()->setPosition(gameObject()->position() + engine::Vec2{0, -step});
    movedDown_ += step;
  }
}

void ReaperManager::KillTarget() {
  engine::GameObject* target = target_.get();
  if (!target) {
    // Sent for something that has since been destroyed: nothing to strike.
    target_.reset();
    onKill_ = nullptr;
    return;
  }
  // Only the object it was sent for: once that went back to its pool or was handed out
  // again, the object is someone else and is left alone.
  if (targetPooled_) {
    const auto* pooled = target->GetComponent<PooledObject>();
    if (!pooled || pooled->inPool || pooled->serial != targetSerial_) {
      target_.reset();
      onKill_ = nullptr;
      return;
    }
  }

  auto* hasHealth = target->GetComponent<IHasHealth>();
  auto* damageable = target->GetComponent<IDamageable>();
  auto* heroHealth = target->GetComponent<Hero::HeroHealth>();
  auto* hero = target->GetComponent<Hero::HeroController>();
  if (heroHealth) heroHealth->Immortal = false;

  Stats::GameplayStatTracker* tracker = FindTracker();

  // A target already at zero health is neither killed nor credited again, but for a hero the reap
  // count and the end of the run below still follow.
  if (hasHealth && hasHealth->CurrentHealth() > 0) {
    // Read before the kill, because the statistics get the health the target had and not the
    // oversized hit: a target with 50 left takes 1000050 but counts as 50.
    const float h = hasHealth->CurrentHealth();
    if (auto* base = dynamic_cast<HealthBase*>(hasHealth))
      base->KillImmediately();
    else if (damageable)
      damageable->TakeDamage(h + 1000000.0f, 0, false);
    if (tracker && fromHero_) tracker->AddDamageDealt(h);
  }

  if (hero && tracker) {
    tracker->AddTimesReaped();
    if (hero->ReaperSpawnedByDistance()) {
      const MapGeneration::MapGenerationConfig* recipe = MapGeneration::MapGenerationConfig::current;
      // With no current recipe the gain is allowed. For a maximum of 2000, a multiplier of 1.5 and
      // a flat bonus of 100 it is (3000 + 100) * 0.01 = 31.
      if (!recipe || recipe->allowMaxDistanceReapGain) {
        const Services::IBuffManager& buffs = Services::IBuffManager::Get();
        tracker->IncreaseMaxRunDistance(
            (tracker->MaxRunDistance() * buffs.MaxDistanceMultiplier() + buffs.MaxDistanceFlatBonus()) * 0.01f);
      }
    }
  }

  // The callback is moved out and the target cleared before the call, so a second event, or a
  // callback that leads back here, finds no target and does nothing. No member is read afterwards,
  // so the callback may also remove this reaper.
  std::function<void()> onKill = std::move(onKill_);
  onKill_ = nullptr;
  target_.reset();
  if (onKill) onKill();

  if (hero) {
    Services::IRunLoop& run = Services::IRunLoop::Get();
    run.EnsureAutoReturnOnReapIfQueued();
    run.ForceHandleHeroDeath();
  }
}

void ReaperManager::DestroySelf() { engine::Destroy(gameObject()); }

}  // namespace Dunmarrow::Enemies
