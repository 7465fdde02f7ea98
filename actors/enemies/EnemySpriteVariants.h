#pragma once
#include <string>
#include <vector>

namespace Dunmarrow::Enemies {

// Picks an enemy's appearance among plain variants (equally likely) and weighted ones; the
// plain ones as a whole weigh `regularSectionWeight` against the weighted sum.
class EnemySpriteVariants {
 public:
  struct Weighted {
    std::string asset;
    float weight = 1;
  };

  // The chosen variant, or empty when there is nothing to choose from.
  static std::string Pick(const std::vector<std::string>& plain, const std::vector<Weighted>& weighted,
                          float regularSectionWeight);
};

}  // namespace Dunmarrow::Enemies
