#pragma once
#include "world/resources/HeroStatMapping.h"

namespace Dunmarrow::Gear {

// The order hero stats are listed in: Damage, AttackRate, CritChance, MaxHealth, HealthRegen,
// Defense, MoveSpeed; anything else last.
class StatSortOrder {
 public:
  static int GetIndex(Hero::HeroStatMapping mapping);
  static int Compare(Hero::HeroStatMapping a, Hero::HeroStatMapping b);
};

}  // namespace Dunmarrow::Gear
