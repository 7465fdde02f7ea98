#pragma once
#include <optional>
#include <string>

namespace Harrowick::SaveData {

// One rolled affix of an equipped gear piece.
struct GearAffixRecord {
  std::optional<std::string> statId;  // stat identifier, or the stat asset's name when it has none
  float value = 0;                    // rolled value
  double quality = 0;                 // normalised 0..1

  template <class V>
  void Visit(V& v) {
    v("statId", statId);
    v("value", value);
    v("quality", quality);
  }
  bool operator==(const GearAffixRecord&) const = default;
};

}  // namespace Harrowick::SaveData
