/*
 * Forwards the lifetime and selection of resource cells to the shared SingleSelection list: Awake
 * adds the cell, OnDestroy removes it, and OnSelect shows its image while hiding the others'.
 */
#include "foundation/ui/references/ResourceUIReferences.h"

#include "foundation/ui/references/SingleSelection.h"

namespace References::UI {

std::vector<engine::Ref<ResourceUIReferences>>& ResourceUIReferences::instances() {
  return SingleSelection<ResourceUIReferences>::instances();
}
void ResourceUIReferences::OnSelect() { SingleSelection<ResourceUIReferences>::Select(this); }
void ResourceUIReferences::Awake() { SingleSelection<ResourceUIReferences>::Add(this); }
void ResourceUIReferences::OnDestroy() { SingleSelection<ResourceUIReferences>::Remove(this); }

}  // namespace References::UI
