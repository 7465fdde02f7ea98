#pragma once
#include <string>

#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace Dunmarrow::Gear {

// One rarity tier of crafted gear (content type "RaritySO", folder "Gear/Rarity Assets").
// Its asset name is the key in the save and in the forge statistics.
class RaritySO : public engine::Asset {
 public:
  int tierIndex = 0;
  std::string displayName;
  engine::Color color = engine::Color::White();
  int affixCount = 1;
  // No affix of this rarity rolls or loads below this share of a stat's range, in percent.
  float floorPercent = 0;
  float globalWeightMultiplier = 1;

  // The display name, or the asset name when it is blank.
  std::string GetName() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Gear
