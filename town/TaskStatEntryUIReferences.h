#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// One row of the tasks catalogue.
class TaskStatEntryUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> entryIconImage;
  engine::Ref<engine::ui::Text> entryIDText, entryNameText, entryCompletionsTimeOnTaskExperienceText,
      entrySpawnDistanceText;
};

}  // namespace Dunmarrow::UI
