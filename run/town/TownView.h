#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "run/MapGenerationButton.h"

namespace Harrowick {
class Oracle;
}

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// The town's screen over the town backdrop: the game's name, one card per map with its button
// and statistics, and the save corner. The run loop wires the map buttons; the window switcher
// adds its row of window buttons.
class TownView : public engine::Component {
 public:
  std::vector<MapGeneration::MapGenerationButton> mapButtons;
  engine::Ref<engine::GameObject> savesObject;
  engine::Ref<engine::ui::Button> saveButton;
  engine::Ref<engine::ui::Text> saveStatusText;

  // Builds the view under `parent` (a full-screen canvas object) with a card for each recipe.
  static TownView* Create(engine::GameObject* parent, const std::vector<const MapGeneration::MapGenerationConfig*>& maps);

  // What the save corner says: the slot and when it was last written.
  void RefreshSaveStatus();
  // What the save corner says after "File N": failed, when the slot was last written, or not yet.
  static std::string SaveStatusWords(const Harrowick::Oracle* oracle);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Dunmarrow::UI
