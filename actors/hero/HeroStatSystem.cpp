/*
 * Turns upgrades, gear, cauldron cards and buffs into one cached snapshot of the hero's stats.
 * MarkDirty only records what is stale; the work happens in Recalculate, on the next GetSnapshot
 * or a forced call. All state is static and shared, and the hero is held as a raw pointer paired
 * with a life token that must be checked before use. Listeners are told of a result only after the
 * cache has been updated.
 */
#include "actors/hero/HeroStatSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "actors/hero/HeroController.h"
#include "world/services/IBuffManager.h"
#include "world/services/ICauldronManager.h"
#include "world/services/ICraftingService.h"
#include "world/services/IEquipmentController.h"
#include "world/services/IStatDefinition.h"
#include "world/services/IStatUpgradeController.h"

namespace Dunmarrow::Hero {

namespace {

using Services::IBuffManager;
using Services::ICauldronManager;
using Services::ICraftingService;
using Services::IEquipmentController;
using Services::IStatUpgradeController;

float U(const IStatUpgradeController& c, const char* name) {
  const auto* up = c.FindUpgrade(name);
  return up ? c.GetTotalValue(up) : 0;
}

float G(const IEquipmentController& e, HeroStatMapping m) { return e.GetTotalForMapping(m); }

// The flag is cleared first, so a source that leaves it alone is read as giving a flat amount.
float C(const ICauldronManager& c, HeroStatMapping m, bool& isPercent) {
  isPercent = false;
  return c.GetInfinityValueFor(m, isPercent);
}

float C(const ICauldronManager& c, HeroStatMapping m) {
  bool unused = false;
  return C(c, m, unused);
}

}  // namespace

// Everything is marked before the forced pass because Recalculate touches only marked stats. If no
// hero exists yet, the marks stay and a later GetSnapshot tries to bind again.
void HeroStatSystem::Initialize(HeroController* hero) {
  if (!hero) hero = HeroController::Instance();
  hero_ = hero;
  heroLife_ = hero ? std::weak_ptr<int>(hero->life()) : std::weak_ptr<int>();
  initialized_ = hero != nullptr;
  MarkDirty(DirtyMask::All, DirtyReason::Load);
  ForceRecalculate();
}

void HeroStatSystem::MarkDirty(DirtyMask mask, DirtyReason) {
  dirtyMask_ = dirtyMask_ | mask;
  isDirty_ = true;
}

HeroStatsSnapshot HeroStatSystem::GetSnapshot() {
  if (isDirty_) Recalculate();
  return cache_;
}

void HeroStatSystem::ForceRecalculate() { Recalculate(); }
void HeroStatSystem::ForceRunStartRefresh() { Recalculate(); }

float HeroStatSystem::GetDamage(bool isCrit) {
  float d = GetSnapshot().damage;
  return isCrit ? d * 2 : d;
}

HeroController* HeroStatSystem::BoundHero() { return heroLife_.expired() ? nullptr : hero_; }

// Gains shrink as raw grows: 0 gives 3, 25 gives 25 / 50 x 9 + 3 = 7.5, and 75 gives 9.75.
// Infinity is answered separately because infinity divided by infinity is NaN.
float HeroStatSystem::MovementSpeedFromRaw(float raw) {
  const float s = raw > 0 ? raw : 0;  // also NaN -> 0
  if (std::isinf(s)) return 12.0f;
  return std::clamp(s / (s + 25.0f) * 9.0f + 3.0f, 3.0f, 12.0f);
}

// With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
int HeroStatSystem::RoundHitPoints(float value) {
  return engine::Mathf::SaturateToInt(std::nearbyint(static_cast<double>(value)));
}

void HeroStatSystem::ResetForTests() {
  initialized_ = false;
  dirtyMask_ = DirtyMask::All;
  version_ = 0;
  hero_ = nullptr;
  heroLife_.reset();
  cache_ = {};
  isDirty_ = true;
  OnStatsRecalculated.Clear();
}

void HeroStatSystem::Recalculate() {
  // A bound hero that was destroyed no longer counts.
  if (initialized_ && heroLife_.expired()) initialized_ = false;
  // The early return below leaves isDirty_ and the mask as they were, so no mark is lost while
  // there is no hero.
  if (!initialized_) {
    HeroController* h = BoundHero();
    if (!h) h = HeroController::Instance();
    hero_ = h;
    heroLife_ = h ? std::weak_ptr<int>(h->life()) : std::weak_ptr<int>();
    initialized_ = h != nullptr;
    if (!initialized_) return;
  }

  const IStatUpgradeController& upgrades = IStatUpgradeController::Get();
  const IEquipmentController& equipment = IEquipmentController::Get();
  const ICauldronManager& cauldron = ICauldronManager::Get();
  const ICraftingService& crafting = ICraftingService::Get();
  const IBuffManager& buffs = IBuffManager::Get();
  const float damageMul = buffs.DamageMultiplier();
  const float attackMul = buffs.AttackSpeedMultiplier();
  const float moveMul = buffs.MoveSpeedMultiplier();
  const float defenseMul = buffs.DefenseMultiplier();
  const float buffCrit = buffs.CritChancePercent();
  const float buffRegen = buffs.HealthRegenPercent();

  // Starting from the cache carries unmarked stats over, so a changed buff multiplier has no
  // effect on a stat until its bit is marked.
  HeroStatsSnapshot next = cache_;
  const DirtyMask m = dirtyMask_;

  if (HasAny(m, DirtyMask::Damage)) {
    next.damage = (U(upgrades, "Damage") + G(equipment, HeroStatMapping::Damage) +
                   C(cauldron, HeroStatMapping::Damage)) *
                  damageMul;
  }
  if (HasAny(m, DirtyMask::AttackRate)) {
    next.attacksPerSecond = (U(upgrades, "Attack Rate") + G(equipment, HeroStatMapping::AttackRate) +
                             C(cauldron, HeroStatMapping::AttackRate)) *
                            attackMul;
  }
  // Summed in percent points, so fractions are scaled by 100: flat gear of 0.05, a buff of 2, a
  // percent card of 3 and the base 1 give 5 + 2 + 3 + 1 = 11.
  if (HasAny(m, DirtyMask::CritChance)) {
    float gear = 0;
    if (const Services::IStatDefinition* def = crafting.GetStatByMapping(HeroStatMapping::CritChance)) {
      gear = equipment.GetTotalForStat(def);
      if (!def->IsPercent()) gear *= 100.0f;
    }
    bool cardPercent = false;
    float card = C(cauldron, HeroStatMapping::CritChance, cardPercent);
    if (!cardPercent) card *= 100.0f;
    const float total = gear + std::max(0.0f, buffCrit) + std::max(0.0f, card) + BaseCritChancePercent;
    // std::clamp would let NaN through, so that case falls back to the base chance.
    next.critChancePercent = std::isnan(total) ? BaseCritChancePercent : std::clamp(total, 0.0f, 100.0f);
  }
  // The buff multiplies upgrades and gear before the card is applied. A sum of 20 with a 1.5 buff
  // is 30; a 10 percent card then makes 33, a flat card of 10 makes 40.
  if (HasAny(m, DirtyMask::Move)) {
    float raw = (U(upgrades, "Move Speed") + G(equipment, HeroStatMapping::MoveSpeed)) * moveMul;
    bool cardPercent = false;
    const float c = std::max(0.0f, C(cauldron, HeroStatMapping::MoveSpeed, cardPercent));
    raw = cardPercent ? raw * (1 + c / 100.0f) : raw + c;
    next.movementSpeed = MovementSpeedFromRaw(raw);
  }
  if (HasAny(m, DirtyMask::Defense)) {
    next.defense = (U(upgrades, "Defense") + G(equipment, HeroStatMapping::Defense) +
                    std::max(0.0f, C(cauldron, HeroStatMapping::Defense))) *
                   defenseMul;
  }
  if (HasAny(m, DirtyMask::MaxHealth)) {
    next.maxHealth = U(upgrades, "Health") + G(equipment, HeroStatMapping::MaxHealth) +
                     std::max(0.0f, C(cauldron, HeroStatMapping::MaxHealth));
  }
  if (HasAny(m, DirtyMask::Regen)) {
    // Regeneration alone is 0 without a real controller, gear and cards included.
    if (!IStatUpgradeController::Instance()) {
      next.healthRegenPerSecond = 0;
    } else {
      // A flat card joins the base before the buff: 2 + 1 with a 50 percent buff gives 3 x 1.5 =
      // 4.5 per second.
      float h = U(upgrades, "Regeneration") + G(equipment, HeroStatMapping::HealthRegen);
      bool cardPercent = false;
      const float c = std::max(0.0f, C(cauldron, HeroStatMapping::HealthRegen, cardPercent));
      h = cardPercent ? h * (1 + c / 100.0f) : h + c;
      next.healthRegenPerSecond = h * (1 + std::max(0.0f, buffRegen) / 100.0f);
    }
  }

  using engine::Mathf::Approximately;
  // Must be compared before cache_ is overwritten. The version below still rises when nothing
  // changed.
  const bool changed = !Approximately(next.damage, cache_.damage) ||
                       !Approximately(next.attacksPerSecond, cache_.attacksPerSecond) ||
                       !Approximately(next.critChancePercent, cache_.critChancePercent) ||
                       !Approximately(next.maxHealth, cache_.maxHealth) ||
                       !Approximately(next.healthRegenPerSecond, cache_.healthRegenPerSecond) ||
                       !Approximately(next.defense, cache_.defense) ||
                       !Approximately(next.movementSpeed, cache_.movementSpeed);

  cache_ = next;
  ++version_;
  cache_.version = version_;
  isDirty_ = false;
  dirtyMask_ = DirtyMask::None;

  if (changed) {
    // The dirty state is already cleared, so a listener may call GetSnapshot without starting
    // another pass. The copy keeps the event's value steady if a listener triggers a new
    // recalculation.
    const HeroStatsSnapshot copy = cache_;
    OnStatsRecalculated.Raise(copy);
  }
}

}  // namespace Dunmarrow::Hero
