/*
 * Converts between a stat's rolled value and its 0..1 place in the roll range, and matches stat
 * texts to definitions. A rarity's floor percent becomes a fraction and then a value in the range,
 * which both conversion directions share. The functions taking StatDef or RarityDef only handle
 * nulls and pass the fields on to the plain ones; no state is kept.
 */
#include "foundation/save/migrations/GearStatMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Math.h"

namespace Harrowick::SaveData::Migrations {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

bool GearStatMath::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for negative char values, which bytes above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool GearStatMath::IsBlank(std::string_view s) {
  // An empty text counts as blank, since all_of is true for an empty range.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

bool GearStatMath::IsBlank(const std::optional<std::string>& s) { return !s || IsBlank(std::string_view(*s)); }

float GearStatMath::FloorFraction(float floorPercent) {
  // NaN counts as no floor.
  if (!(floorPercent == floorPercent)) return 0;
  return Clamp01(floorPercent / 100.0f);
}

float GearStatMath::FloorValue(float minRoll, float maxRoll, float floorPercent) {
  // For a range of 10 to 20 and a floor of 25 percent this gives 12.5.
  return minRoll + (maxRoll - minRoll) * FloorFraction(floorPercent);
}

float GearStatMath::RangeTolerance(float minRoll, float maxRoll) {
  // The tolerance scales with the width, 0.0001 for a range of 10 to 20; the minimum width keeps
  // it above zero.
  return std::max(std::fabs(maxRoll - minRoll), 0.000001f) * 0.00001f;
}

bool GearStatMath::IsDegenerateRange(float minRoll, float maxRoll) { return engine::Mathf::Approximately(minRoll, maxRoll); }

double GearStatMath::QuantileLinear(float minRoll, float maxRoll, float observedValue, const float* floorPercent) {
  if (IsDegenerateRange(minRoll, maxRoll)) return 0;
  if (floorPercent) {
    const float f = FloorFraction(*floorPercent);
    const float atFloor = FloorValue(minRoll, maxRoll, *floorPercent);
    // Returning the fraction itself avoids the rounding of the division below, so a value on the
    // floor maps back to exactly the floor's fraction.
    if (std::fabs(observedValue - atFloor) <= RangeTolerance(minRoll, maxRoll)) return f;
  }
  if (minRoll == maxRoll) return 0;
  // The bounds are sorted because clamp needs the lower one first. A descending range still works:
  // 15 in 20 to 10 gives -5 / -10 = 0.5.
  const float clamped = std::clamp(observedValue, std::min(minRoll, maxRoll), std::max(minRoll, maxRoll));
  return Clamp01((clamped - minRoll) / (maxRoll - minRoll));
}

float GearStatMath::ValueAtQuality(float minRoll, float maxRoll, double quality, const float* floorPercent) {
  const float v = minRoll + (maxRoll - minRoll) * Clamp01(static_cast<float>(quality));
  const float floor = floorPercent ? FloorValue(minRoll, maxRoll, *floorPercent) : minRoll;
  // In 10 to 20 with a 25 percent floor, quality 0.1 gives 11, which is raised to 12.5.
  return std::max(v, floor);
}

bool GearStatMath::MatchesStatId(std::string_view statId, std::string_view id, std::string_view assetName) {
  if (IsBlank(statId)) return false;
  if (!IsBlank(id)) return EqualsIgnoreCase(statId, id) || EqualsIgnoreCase(statId, assetName);
  return EqualsIgnoreCase(statId, assetName);
}

const GearStatMath::StatDef* GearStatMath::ResolveStatByIdOrName(const std::vector<StatDef>& all,
                                                                  const std::optional<std::string>& idOrName) {
  if (!idOrName) return nullptr;
  return ResolveByIdOrName(
      all, *idOrName, [](const StatDef& d) -> std::string_view { return d.id; },
      [](const StatDef& d) -> std::string_view { return d.name; });
}

bool GearStatMath::MatchesStatId(const std::optional<std::string>& statId, const StatDef* def) {
  if (!def || !statId) return false;
  return MatchesStatId(*statId, def->id, def->name);
}

double GearStatMath::ToNormalizedQuantileLinear(const StatDef* def, float observedValue, const RarityDef* rarity) {
  if (!def) return 0;
  return QuantileLinear(def->minRoll, def->maxRoll, observedValue, rarity ? &rarity->floorPercent : nullptr);
}

}  // namespace Harrowick::SaveData::Migrations
