#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
}

namespace Dunmarrow::UI {

// What the statistics window's catalogue panels share: where each list's rows go, how a row
// is made, and the tier backgrounds of the item rows.
class StatPanelReferences : public engine::Component {
 public:
  using RowTemplate = std::function<engine::GameObject*(engine::GameObject* parent)>;

  engine::Ref<engine::GameObject> enemyEntryParent, taskEntryParent, itemEntryParent;
  RowTemplate enemyEntryTemplate, taskEntryTemplate, itemEntryTemplate;
  std::vector<const engine::Sprite*> tierBackgroundSprites;
};

}  // namespace Dunmarrow::UI
