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
// SetInstance; until then Get() hands out the neutral manager, whose answers are those of no
// buff: factors 1, sums 0, no instant tasks, nothing cleared, resumed or expired, and no cast
// ever raised. Every answer below is that neutral one unless the manager overrides it.
class IBuffManager {
 public:
  virtual ~IBuffManager() = default;

  // The registered manager, else the neutral one.
  static IBuffManager& Get() {
    static IBuffManager neutral;
    return slot_.GetOr(neutral);
  }
  // The registered manager or null, for a caller that must tell a real one from none.
  static IBuffManager* Instance() { return slot_.Get(); }
  static void SetInstance(IBuffManager* manager) { slot_.Set(manager); }
  static void ClearInstance(IBuffManager* manager) { slot_.Clear(manager); }

  // 1 + summed percentages / 100 of the matching effect type; 1 when none is active.
  virtual float DamageMultiplier() const { return 1; }
  virtual float AttackSpeedMultiplier() const { return 1; }
  virtual float DefenseMultiplier() const { return 1; }
  virtual float MoveSpeedMultiplier() const { return 1; }
  virtual float TaskSpeedMultiplier() const { return 1; }
  virtual float MaxDistanceMultiplier() const { return 1; }
  // Plain sums of the effect values; 0 when none.
  virtual float HealthRegenPercent() const { return 0; }
  virtual float CritChancePercent() const { return 0; }
  virtual float MaxDistanceFlatBonus() const { return 0; }
  // Multiplies every resource amount a task or a kill drops; 1 when none.
  virtual float ResourceGainMultiplier() const { return 1; }
  // A timed task completes on arrival while set.
  virtual bool InstantTaskBuffActive() const { return false; }

  virtual void ClearActiveBuffs(bool startCooldowns) {}
  virtual void ResetCooldowns() {}
  // Ends distance-limited buffs whose end distance is at most heroX.
  virtual void UpdateDistance(float heroX) {}
  virtual void ClearActiveBuffsForRetreat(float runDuration) {}
  virtual void ClearCooldownsIfRunLongerThan(float runDuration) {}
  // Lets the buff timers run again (the main hero, when enabled).
  virtual void Resume() {}
  // The effects of every active buff, first buff first (the hero's overlay reads them); empty
  // when none.
  virtual std::vector<BuffEffect> ActiveEffects() const { return {}; }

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

 protected:
  IBuffManager() = default;

 private:
  inline static ServiceSlot<IBuffManager> slot_;
};

}  // namespace Dunmarrow::Services
