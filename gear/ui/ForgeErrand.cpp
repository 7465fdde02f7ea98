/*
 * Drives an open forge window through a fixed round of clicks and reports the outcome in one
 * sentence. Visit selects each core in turn, converts materials until a craft is possible, then
 * tries the gear slots. The window's CanCraft queries take no arguments, so the selection buttons
 * must be pressed before those queries are asked. Counts go up only after a click that Press
 * accepted.
 */
#include "gear/ui/ForgeErrand.h"

#include <algorithm>

#include "engine/core/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "gear/CoreSO.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"
#include "gear/ui/CoreSlotUIReferences.h"
#include "gear/ui/CraftSection2x1UIReferences.h"
#include "gear/ui/ForgeWindowUI.h"
#include "gear/ui/GearSlotUIReferences.h"
#include "gear/ui/UpgradeEvaluator.h"

namespace Dunmarrow::Gear::UI {

namespace {

// Limit for one core and one gear slot, so four slots give at most 24 crafts per core.
constexpr int kCraftsPerSlot = 6;

// True only if the button exists, is interactable and the click was accepted. Callers stop or skip
// on false.
bool Press(const engine::Ref<engine::ui::Button>& button) {
  engine::ui::Button* b = button.get();
  return b && b->IsInteractable() && engine::ui::EventSystem::Click(b->gameObject());
}

// Names only the first affix. A piece without rarity and affixes is just its slot, such as
// "Boots".
std::string Describe(const GearItem& piece) {
  std::string s = (piece.rarity ? piece.rarity->GetName() + " " : std::string()) + piece.slot;
  if (!piece.affixes.empty() && piece.affixes[0].stat) {
    const auto& a = piece.affixes[0];
    s += " (" + a.stat->GetName() + " " + engine::NumberFormat::Custom(a.value, "0.#") + (a.stat->isPercent ? "%" : "") + ")";
  }
  return s;
}

}  // namespace

void ForgeErrand::Visit(ForgeWindowUI* window, const std::function<void(const std::string&)>& say) {
  if (!window || !window->gameObject()->activeInHierarchy()) return;
  EquipmentController* equipment = EquipmentController::Instance();
  if (!equipment) return;
  int crystals = 0, ingots = 0, crafts = 0;
  std::vector<std::string> worn;

  // Best core first.
  std::vector<CoreSlotUIReferences*> cores;
  for (auto& ref : window->coreSlots)
    if (CoreSlotUIReferences* w = ref.get()) cores.push_back(w);
  // The template appends the slots in tier order, so the reversed list starts at the highest tier.
  std::reverse(cores.begin(), cores.end());
  for (CoreSlotUIReferences* core : cores) {
    if (!Press(core->selectSlotButton)) continue;
    // Crystals from chunks and slime, then ingots from chunks and crystals, while cores wait.
    for (int i = 0; i < 20 && !window->CanCraft() && !window->CanCraftIngot() && window->CanCraftCrystal(); ++i) {
      CraftSection2x1UIReferences* s = window->crystalConversionSection.get();
      // A refused click would leave the loop conditions as they were, so the loop ends here and
      // does not count it.
      if (!s || !Press(s->craftButton)) break;
      ++crystals;
    }
    for (int i = 0; i < 50 && !window->CanCraft() && window->CanCraftIngot(); ++i) {
      CraftSection2x1UIReferences* s = window->ingotConversionSection.get();
      if (!s || !Press(s->craftButton)) break;
      ++ingots;
    }
    for (auto& slotRef : window->gearSlots) {
      GearSlotUIReferences* slot = slotRef.get();
      // CanCraft is asked before the press, so once materials run out the remaining slots are not
      // selected.
      if (!slot || !window->CanCraft() || !Press(slot->selectSlotButton)) continue;
      for (int i = 0; i < kCraftsPerSlot && window->CanCraft(); ++i) {
        // Read again for every craft, so a second craft is judged against the piece the first one
        // may have put on.
        GearItemPtr before = equipment->GetEquipped(slot->slotName);
        if (!Press(window->craftButton)) break;
        ++crafts;
        GearItemPtr pending = window->lastCrafted;
        if (pending && UpgradeEvaluator::IsPotentialUpgrade(CraftingService::Instance(), pending.get(), before.get()))
          Press(window->replaceButton);
        // A different pointer than before means the piece was really replaced, whether or not the
        // press was accepted.
        GearItemPtr after = equipment->GetEquipped(slot->slotName);
        if (after && after != before) worn.push_back(Describe(*after));
      }
    }
  }
  if (crafts == 0 && ingots == 0 && crystals == 0) return;
  std::string line = "At the forge:";
  if (crystals > 0) line += " made " + std::to_string(crystals) + (crystals == 1 ? " crystal," : " crystals,");
  if (ingots > 0) line += " made " + std::to_string(ingots) + (ingots == 1 ? " ingot," : " ingots,");
  line += " crafted " + std::to_string(crafts) + (crafts == 1 ? " piece" : " pieces");
  if (worn.empty()) {
    line += ", none better than what Caleb wears.";
  } else {
    line += " and Caleb put on ";
    for (size_t i = 0; i < worn.size(); ++i) {
      // Three pieces read "a, b and c": index 1 gets the comma and index 2, the last, gets "and".
      if (i) line += i + 1 == worn.size() ? " and " : ", ";
      line += worn[i];
    }
    line += ".";
  }
  say(line);
}

}  // namespace Dunmarrow::Gear::UI
