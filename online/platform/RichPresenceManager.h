#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow {

// Would keep the desktop store's rich presence up to date on a desktop-store build; this build has no store.
class RichPresenceManager : public engine::Component {};

}  // namespace Dunmarrow
