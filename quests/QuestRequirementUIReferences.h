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

// The controls of one goal line in the quest log: its text and a bar filled 0..1.
class QuestRequirementUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> requirementText;
  engine::Ref<engine::ui::Image> progressBar;

  static constexpr float Height = 40;
  // The goal line as an object template (registered in the current runtime on first use).
  static const engine::Prefab& Template();
};

}  // namespace Dunmarrow::Quests
