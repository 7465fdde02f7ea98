#pragma once
#include <cstdint>

namespace Dunmarrow::Skills {

// The kinds of permanent bonus a skill unlocks at its milestone levels.
enum class MilestoneType : int32_t {
  InstantTask = 0,
  InstantKill = 1,
  DoubleResources = 2,
  DoubleXP = 3,
  StatIncrease = 4,
  SpawnWisp = 5,
};

}  // namespace Dunmarrow::Skills
