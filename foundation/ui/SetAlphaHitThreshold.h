#pragma once
#include "engine/core/Component.h"

namespace Harrowick::Utilities {

// Lets pointers pass through the see-through parts (alpha below 0.5) of its image.
class SetAlphaHitThreshold : public engine::Component {
 public:
  static constexpr float Threshold = 0.5f;
  void Start() override;
};

}  // namespace Harrowick::Utilities
