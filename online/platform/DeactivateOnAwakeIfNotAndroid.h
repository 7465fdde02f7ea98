#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow::Platform {

// Marks objects that a desktop build would switch off at start; this build keeps them, so it
// does nothing.
class DeactivateOnAwakeIfNotAndroid : public engine::Component {};

}  // namespace Dunmarrow::Platform
