#pragma once
#include <chrono>
#include <optional>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// One save-slot row of the options window: what it shows and its three buttons.
class SaveSlotReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> saveButton;
  engine::Ref<engine::ui::Button> loadDeleteButton;
  engine::Ref<engine::ui::Text> loadDeleteText;
  engine::Ref<engine::ui::Button> toggleSafetyButton;
  engine::Ref<engine::ui::Text> fileNameText;
  engine::Ref<engine::ui::Text> playtimeText;
  engine::Ref<engine::ui::Text> lastPlayedText;
  // Found on toggleSafetyButton when unset.
  engine::Ref<engine::ui::Image> safetyToggleImage;
  // On: the row's second button deletes. Not stored.
  bool safetyEnabled = false;
  std::optional<std::chrono::system_clock::time_point> lastPlayed;
  float completionPercentage = 0;
};

}  // namespace Dunmarrow::UI
