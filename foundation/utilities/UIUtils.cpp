#include "foundation/utilities/UIUtils.h"

#include "engine/core/Runtime.h"

namespace Dunmarrow::Utilities {

void UIUtils::ClearChildren(engine::GameObject* parent) {
  if (!parent) return;
  auto children = parent->children();  // a copy: destroy hooks may touch the list
  for (auto* child : children) engine::Destroy(child);
}

}  // namespace Dunmarrow::Utilities
