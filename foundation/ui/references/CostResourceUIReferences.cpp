/*
 * Reports clicks on a cost cell and keeps it registered for selection. Awake adds the cell to the
 * list shared by its class and OnDestroy removes it; selecting goes through the same
 * SingleSelection helper.
 */
#include "foundation/ui/references/CostResourceUIReferences.h"

#include "foundation/ui/references/SingleSelection.h"

namespace References::UI {

std::vector<engine::Ref<CostResourceUIReferences>>& CostResourceUIReferences::instances() {
  return SingleSelection<CostResourceUIReferences>::instances();
}
void CostResourceUIReferences::OnSelect() { SingleSelection<CostResourceUIReferences>::Select(this); }
void CostResourceUIReferences::Awake() { SingleSelection<CostResourceUIReferences>::Add(this); }
void CostResourceUIReferences::OnDestroy() { SingleSelection<CostResourceUIReferences>::Remove(this); }

void CostResourceUIReferences::OnPointerClick(engine::ui::PointerEventData& d) {
  // A click listener may destroy this cell, so the reference is checked before selecting.
  engine::Ref<CostResourceUIReferences> self(this);
  if (!PointerClick.Empty()) PointerClick.Raise(this, d.button);
  if (self && d.button == engine::ui::PointerButton::Left) OnSelect();
}

}  // namespace References::UI
