#pragma once

namespace Dunmarrow::Actors {

// Registers the content types of the hero and the enemies ("HeroStats", "EnemyData"). Call it
// with World::RegisterContentTypes, before the first content query. Safe to call again.
void RegisterContentTypes();

}  // namespace Dunmarrow::Actors
