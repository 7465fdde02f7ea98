/*
 * Adapts the shared id-or-name matching of GearStatMath to stat assets. Both public lookups go
 * through the one Resolve template, since their vectors differ only in the constness of the
 * pointers.
 */
#include "gear/StatDefUtils.h"

#include "foundation/save/migrations/GearStatMath.h"
#include "gear/StatDefSO.h"

namespace Dunmarrow::Gear {

using Harrowick::SaveData::Migrations::GearStatMath;

namespace {
template <class V>
const StatDefSO* Resolve(const V& all, std::string_view idOrName) {
  // The lambdas name string_view as their return type so that they view the asset's own strings; a
  // deduced type would return a temporary copy.
  auto* hit = GearStatMath::ResolveByIdOrName(
      all, idOrName, [](const StatDefSO* d) -> std::string_view { return d->id; },
      [](const StatDefSO* d) -> std::string_view { return d->name; });
  return hit ? *hit : nullptr;
}
}  // namespace

const StatDefSO* StatDefUtils::ResolveStatByIdOrName(const std::vector<const StatDefSO*>& allStats,
                                                     std::string_view idOrName) {
  return Resolve(allStats, idOrName);
}

const StatDefSO* StatDefUtils::ResolveStatByIdOrName(const std::vector<StatDefSO*>& allStats, std::string_view idOrName) {
  return Resolve(allStats, idOrName);
}

bool StatDefUtils::MatchesStatId(std::string_view statId, const StatDefSO* def) {
  return def && GearStatMath::MatchesStatId(statId, def->id, def->name);
}

}  // namespace Dunmarrow::Gear
