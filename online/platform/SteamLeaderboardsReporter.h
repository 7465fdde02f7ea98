#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow {

// Would keep the desktop store's leaderboards up to date on a desktop-store build; this build has no store.
class SteamLeaderboardsReporter : public engine::Component {};

}  // namespace Dunmarrow
