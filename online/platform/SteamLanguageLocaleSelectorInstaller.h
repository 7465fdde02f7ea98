#pragma once

// Where a desktop-store build would add its locale selector to the localisation settings; this
// build has nothing to add.
class SteamLanguageLocaleSelectorInstaller {};
