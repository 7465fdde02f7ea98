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

// The options buttons for the bulk-buy amount (1, 10, 50, 100, Max) and its two switches,
// ExtraBuyOptions (offers 10 and 100) and RoundedBulkBuy. The choices live in the save's preferences.
class BuyXSettings : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Text> buttonText;
  engine::Ref<engine::ui::Button> ExtraBuyOptionsButton;
  engine::Ref<engine::ui::Text> ExtraBuyOptionsText;
  engine::Ref<engine::ui::Button> RoundedBulkBuyButton;
  engine::Ref<engine::ui::Text> RoundedBulkBuyText;

  void Start() override;
  void OnDestroy() override;

  // The amount button: the next amount, stored, shown, and the UI told to refresh.
  void CycleAmount();
  void ToggleExtraBuyOptions();
  void ToggleRoundedBulkBuy();
  // Shows the stored amount and both switches.
  void ShowState();

  static SaveData::GameData::BuyMode Next(SaveData::GameData::BuyMode current, bool extraBuyOptions);
  // "" for a value outside the five amounts.
  static std::string Label(SaveData::GameData::BuyMode mode);

 private:
  struct Binding {
    engine::Ref<engine::ui::Button> button;
    engine::EventToken token = 0;
  };
  void Bind(Binding& binding, engine::ui::Button* b, void (BuyXSettings::*handler)());
  void SetSwitchLabels();

  Binding amount_, extra_, rounded_;
};

}  // namespace Harrowick::Utilities
