#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

// A radio group of buttons: the clicked one becomes unusable (it is the chosen one) and shows
// its disabled text; every other one is usable and shows its enabled text. Nothing is chosen
// until the first click.
class ButtonToggleGroup : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::Button>> buttons;
  // Index-aligned with buttons; entries past the end are skipped.
  std::vector<engine::Ref<engine::GameObject>> enabledTexts;
  std::vector<engine::Ref<engine::GameObject>> disabledTexts;
  // The click handlers this group added, one per button.
  std::vector<engine::EventToken> listeners;

  void OnButtonClicked(int index);
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Dunmarrow::UI
