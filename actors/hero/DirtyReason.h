#pragma once
#include <cstdint>

namespace Dunmarrow::Hero {

// Why stats were marked; callers pass one, nothing reads it.
enum class DirtyReason : int32_t {
  Unspecified = 0,
  Load = 1,
  LevelUp = 2,
  BuffsChanged = 3,
  EquipmentChanged = 4,
  ForgeChanged = 5,
  PerksChanged = 6,
  DifficultyChanged = 7,
  AreaModifierChanged = 8,
  AchievementChanged = 9,
  DiceUsed = 10,
  Debug = 11,
};

}  // namespace Dunmarrow::Hero
