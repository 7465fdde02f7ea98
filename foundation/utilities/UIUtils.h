#pragma once
#include "engine/core/GameObject.h"

namespace Dunmarrow::Utilities {

class UIUtils {
 public:
  // Destroys every child of `parent` with everything below it (at the end of the frame).
  static void ClearChildren(engine::GameObject* parent);
};

}  // namespace Dunmarrow::Utilities
