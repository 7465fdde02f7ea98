/*
 * Loads a stat definition and turns roll positions into stat values. RemapRoll takes a position of
 * 0 to 1 through the optional curve onto minRoll to maxRoll, and the rarity bands hold the
 * quantile limits and curve for single rarities. Load sets the flags that say whether a curve is
 * present.
 */
#include "gear/StatDefSO.h"

#include <algorithm>

#include "foundation/save/migrations/GearStatMath.h"
#include "gear/GearJson.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Gear {

using Harrowick::SaveData::Migrations::GearStatMath;

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// A band may be written either way round: 0.8 and 0.2 give 0.2 here and 0.8 from GetClampedMax.
float StatDefSO::RarityBand::GetClampedMin() const { return Clamp01(std::min(minQuantile, maxQuantile)); }
float StatDefSO::RarityBand::GetClampedMax() const { return Clamp01(std::max(minQuantile, maxQuantile)); }

std::string StatDefSO::GetName() const { return GearStatMath::IsBlank(displayName) ? name : displayName; }

std::string StatDefSO::Key() const { return GearStatMath::IsBlank(id) ? name : id; }

float StatDefSO::RemapRoll(float t) const {
  const float p = Clamp01(t);
  const float u = hasRollCurve ? rollCurve.Evaluate(p) : t;
  // The curve's result is clamped, so an overshooting curve cannot leave the roll range. With
  // rolls from 10 to 20, position 0.25 without a curve gives 12.5.
  return minRoll + (maxRoll - minRoll) * Clamp01(u);
}

float StatDefSO::ComparisonScale() const {
  if (overrideComparisonScale) return comparisonScaleOverride;
  // A maxRoll of 50 gives 0.02, so a full roll scales to 1. A zero or negative maximum gives 0
  // below and avoids the division.
  if (maxRoll > 0) return 1.0f / maxRoll;
  return 0;
}

const StatDefSO::RarityBand* StatDefSO::GetBandForRarity(const RaritySO* rarity) const {
  if (!rarity) return nullptr;
  // Matches by asset address, and the first band wins. The returned pointer goes stale when Load
  // refills rarityBands.
  for (const auto& b : rarityBands)
    if (b.rarity.get() == rarity) return &b;
  return nullptr;
}

bool StatDefSO::Load(const nlohmann::json& j, std::string& error) {
  if (!GearJson::Text(j, "id", id, error) || !GearJson::Text(j, "displayName", displayName, error) ||
      !GearJson::Text(j, "icon", icon, error) || !GearJson::Bool(j, "isPercent", isPercent, error) ||
      !GearJson::Float(j, "minRoll", minRoll, error) || !GearJson::Float(j, "maxRoll", maxRoll, error) ||
      !GearJson::Bool(j, "overrideComparisonScale", overrideComparisonScale, error) ||
      !GearJson::Float(j, "comparisonScaleOverride", comparisonScaleOverride, error) ||
      !GearJson::Mapping(j, "heroMapping", heroMapping, error))
    return false;
  // Starts true so that a file without the field keeps the built-in curve in use.
  bool present = true;
  if (engine::JsonFields::Has(j, "rollCurve")) {
    present = false;
    if (!GearJson::Curve(j, "rollCurve", rollCurve, present, error)) return false;
  }
  hasRollCurve = present;
  // Cleared even when the field is missing, so loading again does not pile up bands.
  rarityBands.clear();
  if (auto it = engine::JsonFields::Lookup(j, "rarityBands"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "the field \"rarityBands\" must be a list";
      return false;
    }
    for (const auto& e : *it) {
      if (!e.is_object()) {
        error = "every entry of \"rarityBands\" must be an object";
        return false;
      }
      RarityBand b;
      if (!engine::ReadAssetRef(e, "rarity", b.rarity, error) ||
          !GearJson::Float(e, "minQuantile", b.minQuantile, error) ||
          !GearJson::Float(e, "maxQuantile", b.maxQuantile, error))
        return false;
      if (engine::JsonFields::Has(e, "withinTierCurve")) {
        bool has = false;
        if (!GearJson::Curve(e, "withinTierCurve", b.withinTierCurve, has, error)) return false;
        b.hasWithinTierCurve = has;
      }
      rarityBands.push_back(std::move(b));
    }
  }
  return true;
}

}  // namespace Dunmarrow::Gear
