#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Curve.h"
#include "gear/RaritySO.h"
#include "world/resources/HeroStatMapping.h"
#include "world/services/IStatDefinition.h"

namespace Dunmarrow::Gear {

// One stat an affix can carry (content type "StatDefSO", folder "Gear/StatDef"). Its `id` (or
// its asset name when the id is blank) is the key written into saves and statistics.
class StatDefSO : public engine::Asset, public Services::IStatDefinition {
 public:
  // Where in the roll range a rarity rolls this stat.
  struct RarityBand {
    engine::AssetRef<RaritySO> rarity;
    float minQuantile = 0;
    float maxQuantile = 1;
    engine::Curve withinTierCurve = engine::Curve::Linear(0, 0, 1, 1);
    bool hasWithinTierCurve = true;

    float GetClampedMin() const;
    float GetClampedMax() const;
  };

  std::string id;
  std::string displayName;
  std::string icon;
  // Percent points; otherwise a fraction that percent readers multiply by 100.
  bool isPercent = false;
  float minRoll = 0;
  float maxRoll = 1;
  engine::Curve rollCurve = engine::Curve::Linear(0, 0, 1, 1);
  bool hasRollCurve = true;
  bool overrideComparisonScale = false;
  float comparisonScaleOverride = 1;
  std::vector<RarityBand> rarityBands;
  Hero::HeroStatMapping heroMapping = Hero::HeroStatMapping::Damage;

  std::string GetName() const;
  // The id, or the asset name when the id is blank: the key of saves and statistics.
  std::string Key() const;
  // The value at roll position t.
  float RemapRoll(float t) const;
  float ComparisonScale() const;
  const RarityBand* GetBandForRarity(const RaritySO* rarity) const;

  Hero::HeroStatMapping HeroMapping() const override { return heroMapping; }
  bool IsPercent() const override { return isPercent; }

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Gear
