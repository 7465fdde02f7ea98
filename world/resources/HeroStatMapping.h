#pragma once
#include <cstdint>

namespace Dunmarrow::Hero {

// The hero's seven derived stats; content and saves store the number.
enum class HeroStatMapping : int32_t {
  Damage = 0,
  AttackRate = 1,
  Defense = 2,
  MaxHealth = 3,
  HealthRegen = 4,
  MoveSpeed = 5,
  CritChance = 6,
};

}  // namespace Dunmarrow::Hero
