#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "gear/GearItem.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Dunmarrow::Gear::UI {

// The button of one equipment slot with the picture and tier of the piece in it.
class GearSlotUIReferences : public engine::Component {
 public:
  std::string slotName;
  engine::Ref<engine::ui::Button> selectSlotButton;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Ref<engine::ui::Image> gearImage;
  engine::Ref<engine::ui::Text> gearTierText;
  // One picture per rarity tier.
  std::vector<const engine::Sprite*> spritesByRarity;

  engine::ui::Button* SelectSlotButton() const { return selectSlotButton.get(); }
  engine::ui::Image* SelectionImage() const { return selectionImage.get(); }
  engine::ui::Image* GearImage() const { return gearImage.get(); }
  const std::string& SlotName() const { return slotName; }

  void SetSelected(bool isSelected);
  void ApplyGearSprite(const GearItem* item);
  void ApplyGearTierText(const GearItem* item);
  void ClearGearSprite();
  void ClearGearTierText();
  const engine::Sprite* GetSpriteForItem(const GearItem* item) const;
};

}  // namespace Dunmarrow::Gear::UI
