#pragma once
#include <functional>
#include <span>
#include <vector>

#include "world/resources/ResourceDrop.h"

namespace Dunmarrow::Upgrades {

// Turns a drop table into concrete drops: one eligible entry for sure, then each extra-loot
// chance in order may add one more, different entry, until the first chance fails. Touches no
// state; the caller multiplies the counts and adds them to the inventory.
class DropResolver {
 public:
  struct DropResult {
    Resource* resource = nullptr;
    int count = 0;  // at least 1
  };

  // `rand` returns a uniform float in [0, 1]; without one the engine's shared source is used.
  // Draw order: pick, count (the sure drop); then per extra chance: chance, pick, count.
  static std::vector<DropResult> RollDrops(std::span<const ResourceDrop> drops,
                                           std::span<const float> additionalLootChances, float worldX,
                                           bool ignoreQuest, const std::function<float()>& rand = {});

  // The count of one entry for a draw r: r squared favours the low end of the range.
  static int RollCount(engine::Vec2i dropRange, float r);
};

}  // namespace Dunmarrow::Upgrades
