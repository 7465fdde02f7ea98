#pragma once
#include "engine/content/AssetRef.h"
#include "gear/RaritySO.h"

namespace Dunmarrow::Gear {

// A core's weight for one rarity: {"rarity": "Nori", "weight": 30, "weightPerLevel": 1}.
struct RarityWeight {
  engine::AssetRef<RaritySO> rarity;
  float weight = 0;
  // Added per smith level when level scaling is on.
  float weightPerLevel = 0;
};

}  // namespace Dunmarrow::Gear
