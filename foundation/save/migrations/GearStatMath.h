#pragma once
#include <optional>
#include <string>
#include <vector>

#include "foundation/save/SaveContent.h"

namespace Harrowick::SaveData::Migrations {

// The gear lookups and roll maths the gear migrations need, over the content's stat and rarity
// definitions (the forge has its own copy over its typed assets).
class GearStatMath {
 public:
  using StatDef = SaveContent::StatDef;
  using RarityDef = SaveContent::RarityDef;

  static bool EqualsIgnoreCase(const std::string& a, const std::string& b);
  static bool IsBlank(const std::optional<std::string>& s);
  // By id first, then by asset name, both ignoring case; none for a blank text.
  static const StatDef* ResolveStatByIdOrName(const std::vector<StatDef>& all, const std::optional<std::string>& idOrName);
  // The text names this definition by its id or its asset name, ignoring case.
  static bool MatchesStatId(const std::optional<std::string>& statId, const StatDef* def);
  // Where a rolled value lies in the stat's range, 0..1; a value at the rarity's floor gives the floor.
  static double ToNormalizedQuantileLinear(const StatDef* def, float observedValue, const RarityDef* rarityForFloor);
};

}  // namespace Harrowick::SaveData::Migrations
