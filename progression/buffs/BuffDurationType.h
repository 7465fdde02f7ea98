#pragma once
#include <cstdint>

namespace Dunmarrow::Buffs {

// How a buff's duration is counted: seconds, or a fraction (0 to 1) of the longest run.
enum class BuffDurationType : int32_t {
  Time = 0,
  DistancePercent = 1,
};

}  // namespace Dunmarrow::Buffs
