#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/save/GearAffixRecord.h"
#include "gear/GearAffix.h"

namespace Dunmarrow::Gear {

class CoreSO;
class RaritySO;
class StatDefSO;

// A piece of gear. Shared by reference: the equipment keeps the object the forge made.
class GearItem {
 public:
  std::string slot;
  const RaritySO* rarity = nullptr;
  // Null for a piece rebuilt from the save, which does not store it.
  const CoreSO* core = nullptr;
  std::vector<GearAffix> affixes;

  // What a loaded save named but the content does not know; written back unchanged so a
  // missing asset never strips the player's gear.
  std::optional<std::string> unknownRarity;
  std::vector<Harrowick::SaveData::GearAffixRecord> unknownAffixes;

  // Sum of the affixes whose stat is this very asset; 0 for a null stat.
  float GetStatValue(const StatDefSO* stat) const;
};

using GearItemPtr = std::shared_ptr<GearItem>;

}  // namespace Dunmarrow::Gear
