#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A production row of a disciple. Holds the controls of its template for window code; content sets them.
class DiscipleGeneratedResourceUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Button> selectButton;
  engine::Ref<engine::ui::Text> awaitingCollectionText;
};

}  // namespace References::UI
