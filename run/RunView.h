#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace References::UI {
class BuffSlotUIReferences;
class RunCalebUIReferences;
}
namespace Dunmarrow::UI {
class MapUI;
}
namespace Dunmarrow::Upgrades {
class RunDropUI;
}

namespace Dunmarrow::Run {

// The screen of a run over the map: the distance line, the drops strip, the retreat corner
// ("Return To Town" with its bonus line and "Return On Death"), the hero's bar, the overlay
// shown while the hero is carried out, the death window and the bar of the five buff slots
// (the buff window drives them).
class RunView : public engine::Component {
 public:
  engine::Ref<UI::MapUI> mapUI;
  engine::Ref<Upgrades::RunDropUI> drops;
  engine::Ref<engine::ui::Button> returnButton;
  engine::Ref<engine::ui::Text> returnText;
  engine::Ref<engine::ui::Text> bonusText;
  engine::Ref<engine::ui::Button> returnOnDeathButton;
  engine::Ref<engine::ui::Text> returnOnDeathText;
  engine::Ref<References::UI::RunCalebUIReferences> heroPanel;
  engine::Ref<engine::GameObject> loadingOverlay;
  engine::Ref<engine::GameObject> deathWindow;
  engine::Ref<engine::ui::Button> deathRunButton;
  engine::Ref<engine::ui::Button> deathReturnButton;
  engine::Ref<engine::ui::Image> deathTimer;
  std::vector<engine::Ref<References::UI::BuffSlotUIReferences>> buffSlots;

  // Builds the run's screen under `parent` (a full-screen canvas object).
  static RunView* Create(engine::GameObject* parent);
};

}  // namespace Dunmarrow::Run
