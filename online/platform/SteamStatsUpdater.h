#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow {

// Would keep the desktop store's statistics up to date on a desktop-store build; this build has no store.
class SteamStatsUpdater : public engine::Component {};

}  // namespace Dunmarrow
