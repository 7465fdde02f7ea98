#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A cell of the collections window. Holds the controls of its template for window code; content sets them.
class CollectionItemUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> tierText;
  engine::Ref<engine::ui::Text> countText;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Ref<engine::ui::Image> tierImage;
  engine::Ref<engine::ui::Image> borderTierImage;
  engine::Ref<engine::ui::Image> tierFillImage;  // sliced picture with a linear fill amount
};

}  // namespace References::UI
