#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Harrowick::Utilities {

// Sets the colour of its sprite (world object) or its UI image, from animations or events.
class UIColourSetter : public engine::Component {
 public:
  bool isSpriteRenderer = false;
  void SetColour(engine::Color colour);
};

}  // namespace Harrowick::Utilities
