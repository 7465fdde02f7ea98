#pragma once
#include <cstdint>

namespace Dunmarrow::Hero {

// Which derived stats wait for recomputation.
enum class DirtyMask : int32_t {
  None = 0,
  Damage = 1,
  AttackRate = 2,
  CritChance = 4,
  MaxHealth = 8,
  Regen = 16,
  Move = 32,
  Defense = 64,
  All = -1,
};

constexpr DirtyMask operator|(DirtyMask a, DirtyMask b) {
  return static_cast<DirtyMask>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr DirtyMask operator&(DirtyMask a, DirtyMask b) {
  return static_cast<DirtyMask>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasAny(DirtyMask mask, DirtyMask bits) { return (mask & bits) != DirtyMask::None; }

// Masks of the usual sources.
constexpr DirtyMask BuffsDirtyMask = static_cast<DirtyMask>(119);      // all but MaxHealth
constexpr DirtyMask CardsDirtyMask = static_cast<DirtyMask>(127);      // all seven
constexpr DirtyMask EquipmentDirtyMask = static_cast<DirtyMask>(123);  // all but CritChance

}  // namespace Dunmarrow::Hero
