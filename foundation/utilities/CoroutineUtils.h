#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace Dunmarrow::Utilities {

class CoroutineUtils {
 public:
  // Calls `action` `frames` frames from now on a routine of `host` (so it is dropped when the
  // host is disabled or destroyed); with 0 or fewer frames it runs at once.
  // Nothing happens without a host or action.
  static void RunNextFrame(engine::Component* host, std::function<void()> action, int frames = 1);
};

}  // namespace Dunmarrow::Utilities
