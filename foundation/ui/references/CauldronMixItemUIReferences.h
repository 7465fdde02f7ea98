#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// An ingredient cell of the cauldron window. Holds the controls of its template for window code; content sets them.
class CauldronMixItemUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> countText;
  engine::Ref<engine::ui::Button> selectButton;
  engine::Ref<engine::ui::Image> selectionImageGreen;
  engine::Ref<engine::ui::Image> selectionImageWhite;
};

}  // namespace References::UI
