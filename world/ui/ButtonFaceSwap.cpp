/*
 * Matches a control's image to its selection state, checked on enabling and on each late update.
 * The sprite is applied only when the chosen face changes.
 */
#include "world/ui/ButtonFaceSwap.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

void ButtonFaceSwap::Refresh() {
  engine::ui::Selectable* c = control.get();
  engine::ui::Image* img = face.get();
  if (!c || !img) return;
  const std::string* want = &normalSprite;
  switch (c->currentSelectionState()) {
    case engine::ui::Selectable::SelectionState::Disabled: want = &disabledSprite; break;
    case engine::ui::Selectable::SelectionState::Pressed: want = &pressedSprite; break;
    case engine::ui::Selectable::SelectionState::Highlighted: want = &hoverSprite; break;
    default: break;
  }
  if (want->empty()) want = &normalSprite;
  // Compares which member was chosen, not its text. States that fall back to the normal face share
  // its address, so moving between them applies nothing.
  if (want == shown_) return;
  shown_ = want;
  WindowSkin::Apply(img, *want);
}

}  // namespace Dunmarrow::UI
