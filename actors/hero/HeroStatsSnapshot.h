#pragma once
#include <cstdint>

namespace Dunmarrow::Hero {

// The hero's seven derived stats as last computed; every actor reads this one value.
struct HeroStatsSnapshot {
  float damage = 0;
  float attacksPerSecond = 0;
  float critChancePercent = 0;  // 0..100
  float maxHealth = 0;
  float healthRegenPerSecond = 0;
  float defense = 0;
  float movementSpeed = 0;
  int64_t version = 0;
};

}  // namespace Dunmarrow::Hero
