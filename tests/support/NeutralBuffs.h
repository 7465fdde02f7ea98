#pragma once
#include <vector>

#include "world/services/IBuffManager.h"

namespace testing_support {

// A buff manager with no buffs active: every factor 1, every sum 0, and nothing to clear or
// resume. Test fakes derive from it and override only what their case is about.
class NeutralBuffs : public Dunmarrow::Services::IBuffManager {
 public:
  float DamageMultiplier() const override { return 1; }
  float AttackSpeedMultiplier() const override { return 1; }
  float DefenseMultiplier() const override { return 1; }
  float MoveSpeedMultiplier() const override { return 1; }
  float TaskSpeedMultiplier() const override { return 1; }
  float MaxDistanceMultiplier() const override { return 1; }
  float HealthRegenPercent() const override { return 0; }
  float CritChancePercent() const override { return 0; }
  float MaxDistanceFlatBonus() const override { return 0; }
  float ResourceGainMultiplier() const override { return 1; }
  bool InstantTaskBuffActive() const override { return false; }
  void ClearActiveBuffs(bool) override {}
  void ResetCooldowns() override {}
  void UpdateDistance(float) override {}
  void ClearActiveBuffsForRetreat(float) override {}
  void ClearCooldownsIfRunLongerThan(float) override {}
  void Resume() override {}
  std::vector<Dunmarrow::Services::BuffEffect> ActiveEffects() const override { return {}; }
};

}  // namespace testing_support
