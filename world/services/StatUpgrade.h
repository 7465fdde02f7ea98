#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "world/resources/Resource.h"

namespace Dunmarrow::Upgrades {

// A hero stat definition (content type "StatUpgrade", folder "Upgrades"), identified by its
// asset name ("Damage", "Attack Rate", "Defense", "Health", "Move Speed", "Regeneration",
// "Wisp Lifetime"): its base value, what a level adds, and bands of levels with their costs.
//   { "type": "StatUpgrade", "baseValue": 4, "statIncreasePerLevel": 0.5,
//     "description": "How hard Caleb hits.",
//     "thresholds": [ { "minLevel": 0, "maxLevel": 10,
//                       "requirements": [ { "resource": "Oak Log", "amount": 10, "amountIncreasePerLevel": 5 } ] } ] }
class StatUpgrade : public engine::Asset {
 public:
  struct ResourceRequirement {
    engine::AssetRef<Resource> resource;
    int32_t amount = 0;
    int32_t amountIncreasePerLevel = 0;
  };
  // Applies to a level L when minLevel <= L < maxLevel.
  struct Threshold {
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    std::vector<ResourceRequirement> requirements;

    bool Holds(int level) const { return minLevel <= level && level < maxLevel; }
    // What `requirement` asks for the level after `level`.
    static double Cost(const Threshold& band, const ResourceRequirement& requirement, int level);
  };

  float baseValue = 0;
  std::string description;
  // Searched in this order.
  std::vector<Threshold> thresholds;
  float statIncreasePerLevel = 1;

  // The first band that holds `level`, or null (the upgrade is at its maximum).
  const Threshold* ThresholdFor(int level) const;

  // Numbers must be finite and counts not negative; every band must be a list entry with
  // whole numbers.
  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Upgrades
