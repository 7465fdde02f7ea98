#pragma once

namespace Dunmarrow::Progression {

// Registers the content types of buffs, upgrades and the cauldron with the content database.
// Call before the first content scan, beside the world's registration.
void RegisterContentTypes();

}  // namespace Dunmarrow::Progression
