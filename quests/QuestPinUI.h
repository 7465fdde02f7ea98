#pragma once
#include "engine/core/Component.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::Quests {

// One row of the pinned-quest tracker: the goal text and the completed mark.
class QuestPinUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> progressText;
  engine::Ref<engine::ui::Image> completedImage;

  // The row as an object template (registered in the current runtime on first use).
  static const engine::Prefab& Template();
};

}  // namespace Dunmarrow::Quests
