/*
 * Looks up "en" first, so a missing locale is never selected.
 */
#include "online/platform/ForceEnglishLocale.h"

#include "engine/text/Localization.h"

void ForceEnglishLocale::SetEnglishLocale() {
  if (engine::Localization::GetLocale("en")) engine::Localization::SetSelectedLocale("en");
}
