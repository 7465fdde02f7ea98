#pragma once
#include "engine/ui/ILayoutController.h"

namespace engine::ui {

// A controller that places its children.
class ILayoutGroup : public ILayoutController {};

}  // namespace engine::ui
