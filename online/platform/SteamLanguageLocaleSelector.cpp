/*
 * Holds a table from store language names to locale codes and a stored on/off preference, while
 * the start-up choice itself always comes back empty.
 */
#include "online/platform/SteamLanguageLocaleSelector.h"

#include "engine/storage/Prefs.h"

const std::map<std::string, std::string>& SteamLanguageLocaleSelector::SteamToLocale() {
  // Keys are the store's own spellings, not plain language names: "koreana" gives "ko" and
  // "schinese" gives "zh-CN". "portuguese" and "brazilian" are separate keys, for "pt" and
  // "pt-BR".
  static const std::map<std::string, std::string> map = {
      {"arabic", "ar"},     {"bulgarian", "bg"}, {"czech", "cs"},     {"danish", "da"},      {"dutch", "nl"},
      {"english", "en"},    {"finnish", "fi"},   {"french", "fr"},    {"german", "de"},      {"greek", "el"},
      {"hungarian", "hu"},  {"indonesian", "id"}, {"italian", "it"},  {"japanese", "ja"},    {"koreana", "ko"},
      {"norwegian", "no"},  {"polish", "pl"},    {"portuguese", "pt"}, {"brazilian", "pt-BR"}, {"romanian", "ro"},
      {"russian", "ru"},    {"schinese", "zh-CN"}, {"spanish", "es"},  {"swedish", "sv"},     {"tchinese", "zh-TW"},
      {"thai", "th"},       {"turkish", "tr"},   {"ukrainian", "uk"}, {"vietnamese", "vi"},
  };
  return map;
}

// Only a stored 1 counts as on; a missing value reads as 0, and any other number, such as 2, is
// off too.
bool SteamLanguageLocaleSelector::UseSteamLanguage() { return engine::Prefs::GetInt(UseSteamLanguageKey, 0) == 1; }

void SteamLanguageLocaleSelector::SetUseSteamLanguage(bool on) { engine::Prefs::SetInt(UseSteamLanguageKey, on ? 1 : 0); }

std::optional<engine::Localization::Locale> SteamLanguageLocaleSelector::GetStartupLocale(
    const std::vector<engine::Localization::Locale>&) {
  (void)UseSteamLanguage();  // read as a store build would, and then there is no store to ask
  return std::nullopt;
}
