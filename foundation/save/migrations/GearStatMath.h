#pragma once
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/save/SaveContent.h"

namespace Harrowick::SaveData::Migrations {

// The gear roll maths and stat lookups that stored saves were written with. The forge's typed
// assets and the migrations' plain definitions both go through the primitives here, so a rolled
// piece and a migrated one can never be stored differently.
class GearStatMath {
 public:
  using StatDef = SaveContent::StatDef;
  using RarityDef = SaveContent::RarityDef;

  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  static bool IsBlank(std::string_view s);
  static bool IsBlank(const std::string& s) { return IsBlank(std::string_view(s)); }
  static bool IsBlank(const char* s) { return IsBlank(std::string_view(s)); }
  static bool IsBlank(const std::optional<std::string>& s);

  // clamp01(floorPercent / 100).
  static float FloorFraction(float floorPercent);
  // The lowest value a rarity with this floor rolls or loads.
  static float FloorValue(float minRoll, float maxRoll, float floorPercent);
  // How close two values of the range count as equal.
  static float RangeTolerance(float minRoll, float maxRoll);
  // A range too narrow to place a value in.
  static bool IsDegenerateRange(float minRoll, float maxRoll);
  // Where a value lies in the range, 0..1, in single precision; a value on the rarity floor
  // (when a floor is given) gives the floor fraction exactly.
  static double QuantileLinear(float minRoll, float maxRoll, float observedValue, const float* floorPercent);
  // The inverse of QuantileLinear: the value at quality q, raised to the floor.
  static float ValueAtQuality(float minRoll, float maxRoll, double quality, const float* floorPercent);
  // The text names a stat by its id (when it has one) or its asset name, ignoring case.
  static bool MatchesStatId(std::string_view statId, std::string_view id, std::string_view assetName);

  // By id first across the whole list, then by asset name, both ignoring case; none for a blank
  // text. `idOf` and `nameOf` read a definition's id and asset name; null entries are skipped.
  template <class Range, class IdOf, class NameOf>
  static auto ResolveByIdOrName(Range& all, std::string_view idOrName, IdOf idOf, NameOf nameOf)
      -> decltype(&*std::begin(all)) {
    if (IsBlank(idOrName)) return nullptr;
    for (auto& d : all)
      if (Present(d) && !IsBlank(idOf(d)) && EqualsIgnoreCase(idOf(d), idOrName)) return &d;
    for (auto& d : all)
      if (Present(d) && EqualsIgnoreCase(nameOf(d), idOrName)) return &d;
    return nullptr;
  }

  // The same over the migrations' plain definitions.
  static const StatDef* ResolveStatByIdOrName(const std::vector<StatDef>& all, const std::optional<std::string>& idOrName);
  static bool MatchesStatId(const std::optional<std::string>& statId, const StatDef* def);
  static double ToNormalizedQuantileLinear(const StatDef* def, float observedValue, const RarityDef* rarityForFloor);

 private:
  template <class T>
  static bool Present(const T* p) {
    return p != nullptr;
  }
  template <class T>
  static bool Present(const T&) {
    return true;
  }
};

}  // namespace Harrowick::SaveData::Migrations
