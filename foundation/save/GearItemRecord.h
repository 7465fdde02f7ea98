#pragma once
#include <optional>
#include <string>
#include <vector>

#include "foundation/save/GearAffixRecord.h"

namespace Harrowick::SaveData {

// An equipped gear piece; the core is not stored.
struct GearItemRecord {
  std::optional<std::string> slot;    // equipment slot name
  std::optional<std::string> rarity;  // rarity asset name
  std::optional<std::vector<std::optional<GearAffixRecord>>> affixes{std::in_place};

  template <class V>
  void Visit(V& v) {
    v("slot", slot);
    v("rarity", rarity);
    v("affixes", affixes);
  }
  bool operator==(const GearItemRecord&) const = default;
};

}  // namespace Harrowick::SaveData
