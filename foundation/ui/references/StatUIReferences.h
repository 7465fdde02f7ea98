#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A stat row of the stat-upgrade window. Holds the controls of its template for window code; content sets them.
class StatUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> countText;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Ref<engine::ui::Button> upgradeButton;
  engine::Ref<engine::ui::Text> upgradeButtonText;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> statDisplayText;
  engine::Ref<engine::ui::Text> descriptionText;
  engine::Ref<engine::GameObject> costGridLayoutParent;
};

}  // namespace References::UI
