/*
 * Keeps the available locales, the selected code and the start-up selectors in one static State.
 * The selection is stored as a code and looked up again on each request, so it does not dangle
 * when the list is replaced.
 */
#include "engine/text/Localization.h"

namespace engine {

namespace {
struct State {
  std::vector<Localization::Locale> available{{"en", "English"}};
  std::optional<std::string> selected;
  std::vector<std::shared_ptr<Localization::StartupSelector>> selectors;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

const std::vector<Localization::Locale>& Localization::AvailableLocales() { return S().available; }

void Localization::SetAvailableLocales(std::vector<Locale> locales) {
  auto& s = S();
  s.available = std::move(locales);
  // A selected code that the new list lacks is dropped. Pointers from GetLocale() into the old
  // list are invalid from here on.
  if (s.selected && !GetLocale(*s.selected)) s.selected.reset();
}

const Localization::Locale* Localization::GetLocale(std::string_view code) {
  for (const auto& l : S().available)
    if (l.code == code) return &l;
  return nullptr;
}

const Localization::Locale* Localization::SelectedLocale() {
  const auto& s = S();
  return s.selected ? GetLocale(*s.selected) : nullptr;
}

bool Localization::SetSelectedLocale(std::string_view code) {
  if (!GetLocale(code)) return false;
  S().selected = std::string(code);
  return true;
}

void Localization::AddStartupSelector(std::shared_ptr<StartupSelector> selector) {
  if (selector) S().selectors.push_back(std::move(selector));
}

// An answer that is not available passes the turn to the next selector; if none succeeds, the
// selection stays as it was.
void Localization::SelectStartupLocale() {
  for (const auto& selector : S().selectors)
    if (auto locale = selector->GetStartupLocale(S().available); locale && SetSelectedLocale(locale->code)) return;
}

void Localization::ResetForTests() { S() = State{}; }

}  // namespace engine
