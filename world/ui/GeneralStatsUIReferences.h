#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

namespace References::UI {

// The statistics block of a map button: two text columns the run loop fills with the map's
// steps, longest run, tasks and resources, and its kills, damage and deaths.
class GeneralStatsUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> distanceLongestTasksText;
  engine::Ref<engine::ui::Text> killsDamageDeathsText;

  // Two side-by-side columns stretched over `parent` (a map button's stats area).
  static GeneralStatsUIReferences* Create(engine::GameObject* parent);
};

}  // namespace References::UI
