/*
 * Passes a changed layout element on to the rebuilder through its object's rectangle.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutElement::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(this)); }

}  // namespace engine::ui
