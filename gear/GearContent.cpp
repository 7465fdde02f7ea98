/*
 * Registers the gear asset types with the content database and serves them from the asset cache.
 * The plain lookups hand out the cache's own lists by reference, while the tier lookups copy the
 * pointers into a new vector, so sorting leaves the cache order alone. The assets themselves are
 * shared in both cases.
 */
#include "gear/GearContent.h"

#include <algorithm>

#include "engine/content/ContentDatabase.h"
#include "foundation/utilities/AssetCache.h"
#include "gear/CoreSO.h"
#include "gear/CraftingConfigSO.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"

namespace Dunmarrow::Gear {

using Harrowick::Utilities::AssetCache;

void GearContent::RegisterContentTypes() {
  engine::ContentDatabase::RegisterType<CoreSO>("CoreSO");
  engine::ContentDatabase::RegisterType<RaritySO>("RaritySO");
  engine::ContentDatabase::RegisterType<StatDefSO>("StatDefSO");
  engine::ContentDatabase::RegisterType<CraftingConfigSO>("CraftingConfigSO");
}

const std::vector<RaritySO*>& GearContent::Rarities() { return AssetCache::GetAll<RaritySO>(""); }
const std::vector<StatDefSO*>& GearContent::Stats() { return AssetCache::GetAll<StatDefSO>(""); }
const std::vector<CoreSO*>& GearContent::Cores() { return AssetCache::GetAll<CoreSO>(""); }

std::vector<RaritySO*> GearContent::RaritiesByTier() {
  std::vector<RaritySO*> out;
  // Null entries are dropped here because the comparator below reads tierIndex through both
  // pointers. Tiers 2, 0, 1 come out as 0, 1, 2.
  for (RaritySO* r : Rarities())
    if (r) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->tierIndex < b->tierIndex; });
  return out;
}

std::vector<CoreSO*> GearContent::CoresByTier() {
  std::vector<CoreSO*> out;
  for (CoreSO* c : Cores())
    if (c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->tierIndex < b->tierIndex; });
  return out;
}

// With several configurations the cache order decides; null entries are passed over.
CraftingConfigSO* GearContent::Config() {
  const auto& all = AssetCache::GetAll<CraftingConfigSO>("");
  for (auto* c : all)
    if (c) return c;
  return nullptr;
}

}  // namespace Dunmarrow::Gear
