#pragma once
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine::ui {
class RectTransform;
}  // namespace engine::ui

namespace References::UI {

// The run HUD's buff tooltip. Holds the controls of its template for window code; content sets them.
class RunBuffTooltipUIReferences : public engine::Component {
 public:
  engine::Ref<engine::GameObject> tooltipPanel;
  engine::Ref<engine::ui::RectTransform> tooltipCostParent;  // receives the cost rows
  const engine::Prefab* tooltipCostPrefab = nullptr;  // template of a RunBuffCostUIReferences row
};

}  // namespace References::UI
