#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/IPointerClickHandler.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::Upgrades {
class Resource;
}

namespace References::UI {

// A cost cell of the stat-upgrade window. Every click raises PointerClick with the button;
// a left click also selects the cell (one selected cell of this class at a time).
class CostResourceUIReferences : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  const Dunmarrow::Upgrades::Resource* resource = nullptr;
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> countText;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Event<CostResourceUIReferences*, engine::ui::PointerButton> PointerClick;

  static std::vector<engine::Ref<CostResourceUIReferences>>& instances();
  void OnSelect();

  void OnPointerClick(engine::ui::PointerEventData& d) override;
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace References::UI
