/*
 * Rebuilds the list of milestone rows each time it is given a skill: the old rows are cleared,
 * then a row is instantiated for each milestone, filled with its texts and dimmed if locked. The
 * skill controller decides what is unlocked; it is looked up when needed and then remembered.
 * Nothing here listens for changes, so the rows show the state at the time of the call, and
 * another call is needed to refresh them.
 */
#include "world/ui/MilestoneBonusUI.h"

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/ui/references/MilestoneEntryUIReferences.h"
#include "foundation/utilities/UIUtils.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"

namespace Dunmarrow::Skills {

void MilestoneBonusUI::Awake() { Controller(); }

SkillController* MilestoneBonusUI::Controller() {
  // Searches again whenever the reference is empty, so a controller that did not exist yet in
  // Awake can still be found later.
  if (!controller) {
    SkillController* found = SkillController::Instance();
    if (!found) found = engine::Runtime::Current().FindObjectOfType<SkillController>(true);
    controller = found;
  }
  return controller.get();
}

engine::GameObject* MilestoneBonusUI::ResolveEntryParent() {
  if (engine::GameObject* p = entryParent.get()) return p;
  if (auto* list = GetComponentInChildren<engine::ui::VerticalLayoutGroup>(true)) return list->gameObject();
  return nullptr;
}

void MilestoneBonusUI::PopulateMilestones(const Skill* skill) {
  // Leaves before anything is cleared, so a null skill or a missing template keeps the rows
  // already shown.
  if (!skill || !entryPrefab) return;
  engine::GameObject* parent = ResolveEntryParent();
  if (!parent) return;
  // The old rows go at the end of the frame; hidden now, so this frame's layout leaves them out.
  const auto rows = parent->children();
  for (engine::GameObject* row : rows) row->SetActive(false);
  Utilities::UIUtils::ClearChildren(parent);

  SkillController* c = Controller();
  for (const MilestoneBonus& m : skill->milestones) {
    engine::GameObject* row = engine::Instantiate(*entryPrefab, parent);
    if (!row) continue;
    if (auto* refs = row->GetComponentInChildren<References::UI::MilestoneEntryUIReferences>(true)) {
      if (engine::ui::Text* t = refs->levelText.get()) t->setText(engine::NumberFormat::Format("Lv {0}", m.levelRequirement));
      if (engine::ui::Text* t = refs->descriptionText.get()) t->setText(m.GetDescription(skill->skillName));
    }
    // Without a controller the milestone counts as locked.
    const bool unlocked = c && c->IsMilestoneUnlocked(skill, m);
    if (auto* image = row->GetComponentInChildren<engine::ui::Image>(true))
      image->setColor({1, 1, 1, unlocked ? 1.0f : LockedAlpha});
    // The texts fade with the row, so a locked milestone reads as greyed on the dark panel.
    if (!unlocked)
      for (auto* text : row->GetComponentsInChildren<engine::ui::Text>(true)) {
        engine::Color col = text->color();
        // Scales the alpha the template gave the text instead of replacing it: 0.8 becomes 0.36.
        // The rows are new on each call, so the fading does not build up.
        col.a *= LockedTextAlpha;
        text->setColor(col);
      }
  }
}

}  // namespace Dunmarrow::Skills
