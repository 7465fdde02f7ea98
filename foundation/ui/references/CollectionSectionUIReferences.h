#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A section of the collections window. Holds the controls of its template for window code; content sets them.
class CollectionSectionUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::RectTransform> contentTransform;  // receives the section's cells
  engine::Ref<engine::ui::Image> backgroundTierImage;
  engine::Ref<engine::ui::Image> borderTierImage;
};

}  // namespace References::UI
