/*
 * Moves the saved number notation one step on with each button press and keeps the button's label
 * in line with it. Start hooks the press and shows the stored choice; a press then runs through
 * Next, the save, Label and a UI refresh, in that order. The component keeps no copy of the
 * choice, so each path reads it from the save.
 */
#include "foundation/text/NotationSetter.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/text/TextStrings.h"

namespace Harrowick::Utilities {

using NumberTypes = SaveData::GameData::NumberTypes;
using SaveData::StaticReferences;

NumberTypes NotationSetter::Next(NumberTypes current) {
  switch (current) {
    case NumberTypes::Scientific: return NumberTypes::Engineering;
    case NumberTypes::Engineering: return NumberTypes::Standard;
    default: return NumberTypes::Scientific;  // an unknown value counts as standard
  }
}

std::string NotationSetter::Label(NumberTypes notation) {
  switch (notation) {
    case NumberTypes::Standard: return TextStrings::ColourOrange + "Standard";
    case NumberTypes::Scientific: return TextStrings::ColourOrange + "Scientific";
    case NumberTypes::Engineering: return TextStrings::ColourOrange + "Engineering";
  }
  return {};
}

void NotationSetter::Start() {
  if (auto* b = notationButton.get()) {
    // Remembered so that OnDestroy unsubscribes from the button that issued the token, even if
    // notationButton points elsewhere by then.
    bound_ = b;
    token_ = b->onClick.Subscribe([this] { CycleNotation(); });
  }
  ShowState();
}

void NotationSetter::OnDestroy() {
  if (auto* b = bound_.get()) b->onClick.Unsubscribe(token_);
  bound_.reset();
  token_ = 0;
}

void NotationSetter::CycleNotation() {
  const NumberTypes next = Next(StaticReferences::Notation());
  // Stored before UpdateUi, so whatever reads the notation during the refresh gets the new one.
  StaticReferences::SetNotation(next);
  if (auto* t = notationButtonText.get()) t->setText(Label(next));
  EventHandler::UpdateUi();
}

void NotationSetter::ShowState() {
  const std::string label = Label(StaticReferences::Notation());
  if (auto* t = notationButtonText.get(); t && !label.empty()) t->setText(label);
  EventHandler::UpdateUi();
}

}  // namespace Harrowick::Utilities
