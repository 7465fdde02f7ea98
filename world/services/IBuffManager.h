#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "world/services/BuffEffect.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Buffs {
class BuffRecipe;
}

namespace Dunmarrow::Services {

// What the run and its actors need of the buff manager. The manager registers itself with
// SetInstance; without one every caller counts as neutral: factors 1, sums 0, no instant
// tasks, nothing cleared, resumed or expired.
class IBuffManager {
 public:
  virtual ~IBuffManager() = default;

  static IBuffManager* Instance() { return slot_.Get(); }
  static void SetInstance(IBuffManager* manager) { slot_.Set(manager); }
  static void ClearInstance(IBuffManager* manager) { slot_.Clear(manager); }

  // 1 + summed percentages / 100 of the matching effect type; 1 when none is active.
  virtual float DamageMultiplier() const = 0;
  virtual float AttackSpeedMultiplier() const = 0;
  virtual float DefenseMultiplier() const = 0;
  virtual float MoveSpeedMultiplier() const = 0;
  virtual float TaskSpeedMultiplier() const = 0;
  virtual float MaxDistanceMultiplier() const = 0;
  // Plain sums of the effect values; 0 when none.
  virtual float HealthRegenPercent() const = 0;
  virtual float CritChancePercent() const = 0;
  virtual float MaxDistanceFlatBonus() const = 0;
  // Multiplies every resource amount a task or a kill drops; 1 when none.
  virtual float ResourceGainMultiplier() const = 0;
  // A timed task completes on arrival while set.
  virtual bool InstantTaskBuffActive() const = 0;

  virtual void ClearActiveBuffs(bool startCooldowns) = 0;
  virtual void ResetCooldowns() = 0;
  // Ends distance-limited buffs whose end distance is at most heroX.
  virtual void UpdateDistance(float heroX) = 0;
  virtual void ClearActiveBuffsForRetreat(float runDuration) = 0;
  virtual void ClearCooldownsIfRunLongerThan(float runDuration) = 0;
  // Lets the buff timers run again (the main hero, when enabled).
  virtual void Resume() = 0;
  // The effects of every active buff, first buff first (the hero's overlay reads them).
  virtual std::vector<BuffEffect> ActiveEffects() const = 0;

  // Quest rewards: open `count` more buff slots (at most five) or auto-cast switches (the newly
  // opened switches start on). Nothing for a count of 0 or less.
  virtual void UnlockSlots(int count) {}
  virtual void UnlockAutoSlots(int count) {}
  // The cauldron calls this when a buff card's tier changes: running buffs take the new power.
  virtual void RecomputeActiveBuffEffects() {}

  // The recipe's name as the player reads it; empty for none.
  virtual std::string BuffName(const Buffs::BuffRecipe* recipe) const { return {}; }

  // Raised on every cast with the recipe and whether auto-cast cast it (quests count casts).
  engine::Event<const Buffs::BuffRecipe*, bool> OnBuffCast;

 private:
  inline static ServiceSlot<IBuffManager> slot_;
};

}  // namespace Dunmarrow::Services
