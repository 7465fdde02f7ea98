#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/save/GameData.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Harrowick::Utilities {

// The options button that cycles the number notation: Standard -> Scientific -> Engineering.
// The choice lives in the save's preferences.
class NotationSetter : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> notationButton;
  engine::Ref<engine::ui::Text> notationButtonText;

  void Start() override;
  void OnDestroy() override;

  // A press: the next notation, stored, shown, and the UI told to refresh.
  void CycleNotation();
  // Shows the stored notation (an unknown value leaves the label) and tells the UI to refresh.
  void ShowState();

  static SaveData::GameData::NumberTypes Next(SaveData::GameData::NumberTypes current);
  // "" for a value outside the three notations.
  static std::string Label(SaveData::GameData::NumberTypes notation);

 private:
  engine::Ref<engine::ui::Button> bound_;
  engine::EventToken token_ = 0;
};

}  // namespace Harrowick::Utilities
