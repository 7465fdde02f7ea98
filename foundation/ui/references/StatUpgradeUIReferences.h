#pragma once
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// The stat-upgrade panel. Holds the controls of its template for window code; content sets them.
class StatUpgradeUIReferences : public engine::Component {
 public:
  const engine::Prefab* costSlotPrefab = nullptr;  // template of a CostResourceUIReferences cell
  engine::Ref<engine::GameObject> costGridLayoutParent;
  engine::Ref<engine::ui::Text> statUpgradeInfoText;
  engine::Ref<engine::ui::Button> upgradeButton;
  engine::Ref<engine::ui::Button> descriptionButton;
  engine::Ref<engine::GameObject> descriptionPanel;
};
