/*
 * Ties one core cell of the forge to its data: the core, the two resources behind its numbers and
 * the widgets that show them. The fields are public because the window builder fills them straight
 * after adding the component. The setters store a pointer and nothing more, so showing a new core
 * takes a separate Refresh.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Dunmarrow::Upgrades {
class Resource;
}

namespace Dunmarrow::Gear {
class CoreSO;
}

namespace Dunmarrow::Gear::UI {

// The button of one core tier: the core's picture, the cores owned and how many crafts the owned
// cores and ingots allow, kept current from the inventory while shown.
class CoreSlotUIReferences : public engine::Component {
 public:
  // Null in a cell that has no core tier. The builder then leaves both resources null as well.
  const CoreSO* core = nullptr;
  Upgrades::Resource* ingotResource = nullptr;
  engine::Ref<engine::ui::Button> selectSlotButton;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Ref<engine::ui::Image> coreImage;
  engine::Ref<engine::ui::Text> coreCountText;
  engine::Ref<engine::ui::Text> craftCountText;
  Upgrades::Resource* coreResource = nullptr;
  const engine::Sprite* baseCoreSprite = nullptr;

  engine::ui::Button* SelectSlotButton() const { return selectSlotButton.get(); }
  engine::ui::Image* SelectionImage() const { return selectionImage.get(); }
  engine::ui::Image* CoreImage() const { return coreImage.get(); }
  engine::ui::Text* CoreCountText() const { return coreCountText.get(); }
  engine::ui::Text* CraftCountText() const { return craftCountText.get(); }
  const CoreSO* Core() const { return core; }
  // Leaves coreResource and ingotResource as they were, so a change of core needs all three
  // setters.
  void SetCore(const CoreSO* c) { core = c; }
  Upgrades::Resource* CoreResource() const { return coreResource; }
  void SetCoreResource(Upgrades::Resource* r) { coreResource = r; }
  Upgrades::Resource* IngotResource() const { return ingotResource; }
  void SetIngotResource(Upgrades::Resource* r) { ingotResource = r; }

  void SetSelected(bool isSelected);
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::EventToken inventoryToken_ = 0;
  void* inventory_ = nullptr;
};

}  // namespace Dunmarrow::Gear::UI
