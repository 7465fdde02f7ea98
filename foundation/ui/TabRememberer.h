#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

namespace Harrowick::Utilities {

// Holds a window's five tab buttons for content.
class TabRememberer : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> tab1, tab2, tab3, tab4, tab5;
};

}  // namespace Harrowick::Utilities
