#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace References::UI {

// A milestone line of the skills window. Holds the controls of its template for window code; content sets them.
class MilestoneEntryUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Text> descriptionText;
};

}  // namespace References::UI
