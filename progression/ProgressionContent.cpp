#include "progression/ProgressionContent.h"

#include "engine/content/ContentDatabase.h"
#include "progression/buffs/BuffRecipe.h"

namespace Dunmarrow::Progression {

void RegisterContentTypes() { engine::ContentDatabase::RegisterType<Buffs::BuffRecipe>("BuffRecipe"); }

}  // namespace Dunmarrow::Progression
