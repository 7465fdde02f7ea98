#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Utilities {

// Switches its object off on phones and tablets. Decided once, when the object wakes.
class HideOnMobile : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Dunmarrow::Utilities
