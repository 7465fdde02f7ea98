/*
 * Ties a skill cell to the class-wide selection list and to its own select button. Awake lists the
 * cell and subscribes OnSelect to clicks; OnDestroy undoes both. Pointer events take a separate
 * path: they are raised to subscribers and leave the selection alone.
 */
#include "foundation/ui/references/SkillUIReferences.h"

#include "engine/ui/Button.h"
#include "foundation/ui/references/SingleSelection.h"

namespace References::UI {

std::vector<engine::Ref<SkillUIReferences>>& SkillUIReferences::instances() {
  return SingleSelection<SkillUIReferences>::instances();
}
void SkillUIReferences::OnSelect() { SingleSelection<SkillUIReferences>::Select(this); }

void SkillUIReferences::Awake() {
  SingleSelection<SkillUIReferences>::Add(this);
  if (engine::ui::Button* b = selectButton.get()) selectToken_ = b->onClick.Subscribe([this] { OnSelect(); });
}

void SkillUIReferences::OnDestroy() {
  SingleSelection<SkillUIReferences>::Remove(this);
  // The click handler captures this cell, so it must be removed before the cell goes away.
  if (engine::ui::Button* b = selectButton.get()) b->onClick.Unsubscribe(selectToken_);
  selectToken_ = 0;
}

void SkillUIReferences::OnPointerEnter(engine::ui::PointerEventData&) {
  if (!PointerEnter.Empty()) PointerEnter.Raise(this);
}
void SkillUIReferences::OnPointerExit(engine::ui::PointerEventData&) {
  if (!PointerExit.Empty()) PointerExit.Raise(this);
}
void SkillUIReferences::OnPointerClick(engine::ui::PointerEventData& d) {
  if (!PointerClick.Empty()) PointerClick.Raise(this, d.button);
}

}  // namespace References::UI
