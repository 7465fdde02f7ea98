#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "gear/RarityWeight.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceDrop.h"

namespace Dunmarrow::Gear {

// One core tier the forge crafts with (content type "CoreSO", folder "Gear/Cores").
class CoreSO : public engine::Asset {
 public:
  int tierIndex = 0;
  engine::AssetRef<Upgrades::Resource> requiredIngot;
  int ingotCost = 1;
  engine::AssetRef<Upgrades::Resource> chunkResource;
  int chunkCostPerIngot = 0;
  engine::AssetRef<Upgrades::Resource> crystalResource;
  int crystalCostPerIngot = 0;
  std::vector<RarityWeight> rarityWeights;
  std::vector<std::string> slotNames;
  std::vector<float> slotWeights;
  std::vector<Upgrades::ResourceDrop> salvageDrops;
  std::vector<float> salvageAdditionalLootChances;

  // The first entry's weight for the rarity (negative as 0); 0 without an entry.
  float GetRarityWeight(const RaritySO* rarity) const;
  // The first entry's weight per level as stored; 0 without an entry.
  float GetRarityWeightPerLevel(const RaritySO* rarity) const;

  bool Load(const nlohmann::json& j, std::string& error) override;

 private:
  const RarityWeight* Entry(const RaritySO* rarity) const;
  // The weights' rarities, resolved once per content generation.
  mutable std::vector<const RaritySO*> resolved_;
  mutable uint64_t resolvedGeneration_ = 0;
};

}  // namespace Dunmarrow::Gear
