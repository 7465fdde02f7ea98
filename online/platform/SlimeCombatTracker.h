#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow {

// Would count the slimes fighting the hero for a desktop store's presence text; nothing on this
// build counts them, so it reads 0.
class SlimeCombatTracker : public engine::Component {
 public:
  int EngagedSlimeCount() const { return 0; }
};

}  // namespace Dunmarrow
