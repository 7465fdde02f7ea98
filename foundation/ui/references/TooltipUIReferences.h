#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace References::UI {

// A resource tooltip. Holds the controls of its template for window code; content sets them.
class TooltipUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> resourceNameText;
  engine::Ref<engine::ui::Text> resourceCountText;
};

}  // namespace References::UI
