#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A buff icon with its remaining time. Holds the controls of its template for window code; content sets them.
class BuffIconUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> durationText;
};

}  // namespace References::UI
