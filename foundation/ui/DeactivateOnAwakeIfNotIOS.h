#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Utilities {

// Switches its object off on every platform but iOS. Decided once, when the object wakes.
class DeactivateOnAwakeIfNotIOS : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Dunmarrow::Utilities
