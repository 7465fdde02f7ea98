#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace References::UI {
class BuffSlotUIReferences;
}

namespace Dunmarrow::UI {

// One buff slot as the town's buff window and the run's buff bar draw it: a gilded frame with
// the recipe's icon, a ring that empties while it runs and another that closes while it rests,
// a small text below for its time (or "Locked"), the auto-cast marker in a corner and, when
// given, the hotkey's digit in the other.
class BuffSlotTemplate {
 public:
  // A square slot of `side` canvas units under `parent`, placed by the caller.
  static References::UI::BuffSlotUIReferences* Create(engine::GameObject* parent, float side, const std::string& name,
                                                      const std::string& hotkey = "");
};

}  // namespace Dunmarrow::UI
