#pragma once
#include <cstdint>

namespace Dunmarrow::Hero {

// What a summoned Wisp does: fight only, fight and work, work only, or work only the given skills.
enum class WispType : int32_t {
  Combat = 0,
  All = 1,
  TaskOnly = 2,
  Selective = 3,
};

}  // namespace Dunmarrow::Hero
