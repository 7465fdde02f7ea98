/*
 * Connects three option buttons to the stored bulk-buy settings and keeps their texts in step.
 * Start subscribes the buttons and shows the stored state, each click changes a setting through
 * StaticReferences and rewrites its text, and OnDestroy ends the subscriptions. Buttons and texts
 * may be absent; each is checked before use.
 */
#include "foundation/text/BuyXSettings.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/text/TextStrings.h"

namespace Harrowick::Utilities {

using BuyMode = SaveData::GameData::BuyMode;
using SaveData::StaticReferences;

// With the extra options the cycle is 1, 10, 50, 100, Max; without them it is 1, 50, Max. A stored
// 10 or 100 left over after the extras are switched off still moves on, to 50 or Max, and so
// rejoins the short cycle.
BuyMode BuyXSettings::Next(BuyMode current, bool extraBuyOptions) {
  switch (current) {
    case BuyMode::Buy1: return extraBuyOptions ? BuyMode::Buy10 : BuyMode::Buy50;
    case BuyMode::Buy10: return BuyMode::Buy50;
    case BuyMode::Buy50: return extraBuyOptions ? BuyMode::Buy100 : BuyMode::BuyMax;
    case BuyMode::Buy100: return BuyMode::BuyMax;
    default: return BuyMode::Buy1;  // BuyMax, and a value that is none of the five, start over
  }
}

std::string BuyXSettings::Label(BuyMode mode) {
  switch (mode) {
    case BuyMode::Buy1: return TextStrings::ColourOrange + "1";
    case BuyMode::Buy10: return TextStrings::ColourOrange + "10";
    case BuyMode::Buy50: return TextStrings::ColourOrange + "50";
    case BuyMode::Buy100: return TextStrings::ColourOrange + "100";
    case BuyMode::BuyMax: return TextStrings::ColourOrange + "Max";
  }
  return {};
}

// The callback captures this, so the token is kept for OnDestroy to unsubscribe before the
// component goes away. A null button leaves the binding empty.
void BuyXSettings::Bind(Binding& binding, engine::ui::Button* b, void (BuyXSettings::*handler)()) {
  if (!b) return;
  binding.button = b;
  binding.token = b->onClick.Subscribe([this, handler] { (this->*handler)(); });
}

void BuyXSettings::Start() {
  Bind(amount_, button.get(), &BuyXSettings::CycleAmount);
  Bind(extra_, ExtraBuyOptionsButton.get(), &BuyXSettings::ToggleExtraBuyOptions);
  Bind(rounded_, RoundedBulkBuyButton.get(), &BuyXSettings::ToggleRoundedBulkBuy);
  ShowState();
}

void BuyXSettings::OnDestroy() {
  for (Binding* b : {&amount_, &extra_, &rounded_}) {
    // A binding that was never made, or whose button is gone, is skipped; the reset makes a second
    // call harmless.
    if (auto* button = b->button.get()) button->onClick.Unsubscribe(b->token);
    *b = Binding{};
  }
}

void BuyXSettings::CycleAmount() {
  const BuyMode next = Next(StaticReferences::PurchaseMode(), StaticReferences::ExtraBuyOptions());
  StaticReferences::SetPurchaseMode(next);
  if (auto* t = buttonText.get()) t->setText(Label(next));
  EventHandler::UpdateUi();
}

void BuyXSettings::ToggleExtraBuyOptions() {
  StaticReferences::SetExtraBuyOptions(!StaticReferences::ExtraBuyOptions());
  SetSwitchLabels();
}

void BuyXSettings::ToggleRoundedBulkBuy() {
  StaticReferences::SetRoundedBulkBuy(!StaticReferences::RoundedBulkBuy());
  SetSwitchLabels();
}

void BuyXSettings::ShowState() {
  const std::string label = Label(StaticReferences::PurchaseMode());
  // An unknown stored mode has an empty label and leaves the present text standing.
  if (auto* t = buttonText.get(); t && !label.empty()) t->setText(label);
  SetSwitchLabels();
}

void BuyXSettings::SetSwitchLabels() {
  if (auto* t = ExtraBuyOptionsText.get()) t->setText(StaticReferences::ExtraBuyOptions() ? "On" : "Off");
  if (auto* t = RoundedBulkBuyText.get()) t->setText(StaticReferences::RoundedBulkBuy() ? "On" : "Off");
}

}  // namespace Harrowick::Utilities
