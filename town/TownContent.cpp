/*
 * Registers the JokeList type unless it is already registered, so a repeated call changes nothing.
 */
#include "town/TownContent.h"

#include "engine/content/ContentDatabase.h"
#include "town/JokeList.h"

namespace Dunmarrow::Town {

void TownContent::RegisterContentTypes() {
  if (!engine::ContentDatabase::IsTypeRegistered("JokeList")) engine::ContentDatabase::RegisterType<JokeList>("JokeList");
}

}  // namespace Dunmarrow::Town
