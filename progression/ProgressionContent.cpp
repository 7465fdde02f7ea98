/*
 * Ties three type-name strings to their C++ classes in the content database; the strings are the
 * registration keys and need not change when a class or its namespace is renamed.
 */
#include "progression/ProgressionContent.h"

#include "engine/content/ContentDatabase.h"
#include "progression/buffs/BuffRecipe.h"
#include "progression/cauldron/CauldronConfig.h"
#include "progression/cauldron/InfinityCauldronStatSO.h"

namespace Dunmarrow::Progression {

void RegisterContentTypes() {
  engine::ContentDatabase::RegisterType<Buffs::BuffRecipe>("BuffRecipe");
  engine::ContentDatabase::RegisterType<Upgrades::CauldronConfig>("CauldronConfig");
  engine::ContentDatabase::RegisterType<Upgrades::InfinityCauldronStatSO>("InfinityCauldronStatSO");
}

}  // namespace Dunmarrow::Progression
