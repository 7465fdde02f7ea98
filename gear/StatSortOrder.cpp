/*
 * Gives each hero stat a fixed list position, so that sorting does not depend on the enum's own
 * numbers. CritChance at 2 against Defense at 5 compares as -1.
 */
#include "gear/StatSortOrder.h"

#include <climits>

namespace Dunmarrow::Gear {

using Hero::HeroStatMapping;

int StatSortOrder::GetIndex(HeroStatMapping mapping) {
  switch (mapping) {
    case HeroStatMapping::Damage: return 0;
    case HeroStatMapping::AttackRate: return 1;
    case HeroStatMapping::CritChance: return 2;
    case HeroStatMapping::MaxHealth: return 3;
    case HeroStatMapping::HealthRegen: return 4;
    case HeroStatMapping::Defense: return 5;
    case HeroStatMapping::MoveSpeed: return 6;
  }
  // Two values outside the list compare as equal.
  return INT_MAX;
}

int StatSortOrder::Compare(HeroStatMapping a, HeroStatMapping b) {
  const int ia = GetIndex(a), ib = GetIndex(b);
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

}  // namespace Dunmarrow::Gear
