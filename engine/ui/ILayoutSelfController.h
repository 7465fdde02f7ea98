#pragma once
#include "engine/ui/ILayoutController.h"

namespace engine::ui {

// A controller that sizes its own rectangle (runs before the groups on the same object).
class ILayoutSelfController : public ILayoutController {};

}  // namespace engine::ui
