#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/Localization.h"

// The start-up locale selector of a desktop-store build, which would follow the store's
// language. This build has no store, so it never chooses a locale, whatever the preference says.
class SteamLanguageLocaleSelector : public engine::Localization::StartupSelector {
 public:
  static constexpr const char* UseSteamLanguageKey = "UseSteamLanguage";

  // The store's language names and the locale codes they stand for (filled on first use).
  static const std::map<std::string, std::string>& SteamToLocale();

  // The device preference "UseSteamLanguage" (1 is on; nothing in the game sets it).
  static bool UseSteamLanguage();
  static void SetUseSteamLanguage(bool on);

  std::optional<engine::Localization::Locale> GetStartupLocale(
      const std::vector<engine::Localization::Locale>& availableLocales) override;
};
