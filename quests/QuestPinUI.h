#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "quests/QuestTextFormatter.h"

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

  // What the row shows now (nothing before its first text), so it is rewritten only on a change.
  struct Shown {
    bool done = false;
    std::vector<QuestTextFormatter::GoalShown> goals;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown;

  // The row as an object template (registered in the current runtime on first use).
  static const engine::Prefab& Template();
};

}  // namespace Dunmarrow::Quests
