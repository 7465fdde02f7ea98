#pragma once
#include "world/services/BuffEffectType.h"

namespace Dunmarrow::Services {

// One effect of an active buff.
struct BuffEffect {
  BuffEffectType type = BuffEffectType::MoveSpeedPercent;
  float value = 0;
};

}  // namespace Dunmarrow::Services
