/*
 * Fills and clears the widgets of one gear slot: the selection highlight, the picture of the piece
 * and its tier text. ApplyGearSprite is the main entry: it picks the sprite by rarity tier and
 * then updates the text. A piece without a rarity is treated like an empty slot, and each widget
 * is checked before it is used.
 */
#include "gear/ui/GearSlotUIReferences.h"

#include <algorithm>

#include "engine/core/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gear/RaritySO.h"

namespace Dunmarrow::Gear::UI {

void GearSlotUIReferences::SetSelected(bool isSelected) {
  if (auto* img = selectionImage.get()) img->gameObject()->SetActive(isSelected);
}

const engine::Sprite* GearSlotUIReferences::GetSpriteForItem(const GearItem* item) const {
  if (!item || !item->rarity || spritesByRarity.empty()) return nullptr;
  // Tiers outside the list use its nearest end: with 5 sprites, tierIndex 7 gives index 4 and -1
  // gives 0. The empty check above keeps the upper bound from being -1.
  const int i = std::clamp(item->rarity->tierIndex, 0, static_cast<int>(spritesByRarity.size()) - 1);
  return spritesByRarity[static_cast<size_t>(i)];
}

void GearSlotUIReferences::ApplyGearSprite(const GearItem* item) {
  engine::ui::Image* img = gearImage.get();
  if (!img) return;
  if (!item || !item->rarity) {
    img->setEnabled(false);
    ClearGearTierText();
    return;
  }
  const engine::Sprite* sprite = GetSpriteForItem(item);
  img->setSprite(sprite);
  img->setEnabled(sprite != nullptr);
  ApplyGearTierText(item);
}

void GearSlotUIReferences::ApplyGearTierText(const GearItem* item) {
  engine::ui::Text* t = gearTierText.get();
  if (!t) return;
  if (!item || !item->rarity) {
    ClearGearTierText();
    return;
  }
  // The index counts from 0 and the text from 1, held to 1..8: index 0 shows Tier 1, index 9 shows
  // Tier 8.
  t->setText(engine::NumberFormat::Format("Tier {0}", std::clamp(item->rarity->tierIndex + 1, 1, 8)));
  t->setEnabled(true);
}

void GearSlotUIReferences::ClearGearSprite() {
  if (auto* img = gearImage.get()) img->setEnabled(false);
  ClearGearTierText();
}

void GearSlotUIReferences::ClearGearTierText() {
  if (auto* t = gearTierText.get()) {
    t->setText("");
    t->setEnabled(false);
  }
}

}  // namespace Dunmarrow::Gear::UI
