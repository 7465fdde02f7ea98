#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Which language the game's texts are in: the locales the game ships, the selected one, and
// the start-up selectors that may choose one. The game ships English only.
class Localization {
 public:
  struct Locale {
    std::string code;  // "en", "pt-BR"
    std::string name;  // "English"
  };
  // Asked at start-up, in the order added; the first available locale answered is selected.
  class StartupSelector {
   public:
    virtual ~StartupSelector() = default;
    virtual std::optional<Locale> GetStartupLocale(const std::vector<Locale>& availableLocales) = 0;
  };

  static const std::vector<Locale>& AvailableLocales();
  static void SetAvailableLocales(std::vector<Locale> locales);
  // Null when no available locale has the code.
  static const Locale* GetLocale(std::string_view code);
  // Null until one is selected.
  static const Locale* SelectedLocale();
  // Selects the available locale with that code; false (and nothing changes) when there is none.
  static bool SetSelectedLocale(std::string_view code);

  static void AddStartupSelector(std::shared_ptr<StartupSelector> selector);
  static void SelectStartupLocale();

  static void ResetForTests();
};

}  // namespace engine
