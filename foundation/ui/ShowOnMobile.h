#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Utilities {

// Switches its object off everywhere but on phones and tablets. Decided once, when the object wakes.
class ShowOnMobile : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Dunmarrow::Utilities
