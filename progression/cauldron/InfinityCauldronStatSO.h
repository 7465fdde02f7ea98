#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Asset.h"
#include "world/resources/HeroStatMapping.h"

namespace engine {
class Sprite;
}

namespace Dunmarrow::Upgrades {

// One Eternal Boon (content type "InfinityCauldronStatSO", folder "Infinity"): the hero stat
// its card feeds and how the card count turns into the stat's bonus, count ^ exponent.
class InfinityCauldronStatSO : public engine::Asset {
 public:
  std::string displayName;
  std::string icon;  // sprite id "<sheet>:<sprite>"
  Hero::HeroStatMapping stat = Hero::HeroStatMapping::Damage;
  bool isPercent = false;
  float exponent = 1;
  int32_t decimalPlaces = 2;

  // The asset name when displayName is empty or blank.
  std::string DisplayName() const;
  const engine::Sprite* Icon() const;
  Hero::HeroStatMapping Stat() const { return stat; }
  bool IsPercent() const { return isPercent; }
  float Exponent() const { return exponent; }
  int32_t DecimalPlaces() const { return decimalPlaces; }

  // "Damage", "AttackRate", ... (the names in the card ids).
  static const char* StatName(Hero::HeroStatMapping stat);
  static std::optional<Hero::HeroStatMapping> ParseStat(std::string_view name);
  // The card id of a stat, "INF:" + its name.
  static std::string CardId(Hero::HeroStatMapping stat);

  // "stat" is a stat name or its number.
  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Upgrades
