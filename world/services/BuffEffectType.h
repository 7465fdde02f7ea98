#pragma once
#include <cstdint>

namespace Dunmarrow::Services {

// What one effect of a buff changes; content and saves store the number.
enum class BuffEffectType : int32_t {
  MoveSpeedPercent = 0,
  DamagePercent = 1,
  DefensePercent = 2,
  AttackSpeedPercent = 3,
  TaskSpeedPercent = 4,
  HealthRegenPercent = 5,
  MaxDistancePercent = 6,
  MaxDistanceIncrease = 7,
  InstantTasks = 8,
  ResourceMultiplier = 9,
  CritChancePercent = 10,
};

}  // namespace Dunmarrow::Services
