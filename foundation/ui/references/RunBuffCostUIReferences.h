#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A cost row of the run buff tooltip. Holds the controls of its template for window code; content sets them.
class RunBuffCostUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> resourceIcon;
  engine::Ref<engine::ui::Text> resourceCostText;
  engine::Ref<engine::ui::Text> resourceHeldText;
};

}  // namespace References::UI
