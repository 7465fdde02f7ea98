#pragma once
#include <string_view>
#include <vector>

namespace Dunmarrow::Gear {

class StatDefSO;

// Stat lookups by the keys saves and statistics write (the same rules the save migrations use).
class StatDefUtils {
 public:
  // By id first across the list, then by asset name, both ignoring case; null for a blank text.
  static const StatDefSO* ResolveStatByIdOrName(const std::vector<const StatDefSO*>& allStats, std::string_view idOrName);
  static const StatDefSO* ResolveStatByIdOrName(const std::vector<StatDefSO*>& allStats, std::string_view idOrName);
  static bool MatchesStatId(std::string_view statId, const StatDefSO* def);
};

}  // namespace Dunmarrow::Gear
