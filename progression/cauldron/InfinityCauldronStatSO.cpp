/*
 * Reads a boon asset's JSON into its fields and converts between a hero stat, its name and its
 * card id. One name table serves both directions of the conversion, so ParseStat accepts exactly
 * the names StatName gives. Load assigns the stat last, once the other fields have been read and
 * the exponent checked.
 */
#include "progression/cauldron/InfinityCauldronStatSO.h"

#include <cmath>

#include "engine/content/JsonFields.h"
#include "engine/draw/Sprites.h"

namespace Dunmarrow::Upgrades {

namespace {

using Hero::HeroStatMapping;

// The position of a name is the number of its HeroStatMapping value, because the functions below
// cast between them. A new stat needs its entry here and the bound of 7 raised in StatName,
// ParseStat and Load.
constexpr const char* kStatNames[] = {"Damage", "AttackRate", "Defense", "MaxHealth",
                                      "HealthRegen", "MoveSpeed", "CritChance"};

}  // namespace

std::string InfinityCauldronStatSO::DisplayName() const {
  // One visible character is enough to use displayName, returned untrimmed. The cast matters
  // because std::isspace is undefined for negative char values, as in UTF-8 text.
  for (char c : displayName)
    if (!std::isspace(static_cast<unsigned char>(c))) return displayName;
  return name;
}

const engine::Sprite* InfinityCauldronStatSO::Icon() const { return icon.empty() ? nullptr : engine::Sprites::Get(icon); }

const char* InfinityCauldronStatSO::StatName(HeroStatMapping stat) {
  const int i = static_cast<int>(stat);
  return i >= 0 && i < 7 ? kStatNames[i] : "";
}

std::optional<HeroStatMapping> InfinityCauldronStatSO::ParseStat(std::string_view text) {
  for (int i = 0; i < 7; ++i)
    if (text == kStatNames[i]) return static_cast<HeroStatMapping>(i);
  return std::nullopt;
}

std::string InfinityCauldronStatSO::CardId(HeroStatMapping stat) { return std::string("INF:") + StatName(stat); }

bool InfinityCauldronStatSO::Load(const nlohmann::json& j, std::string& error) {
  using namespace engine::JsonFields;
  if (!ReadText(j, "displayName", displayName, error) || !ReadText(j, "icon", icon, error) ||
      !ReadBool(j, "isPercent", isPercent, error) || !ReadNumber(j, "exponent", exponent, error) ||
      !ReadInt(j, "decimalPlaces", decimalPlaces, error))
    return false;
  if (!std::isfinite(exponent)) {
    error = "the field \"exponent\" must be a finite number";
    return false;
  }
  auto it = engine::JsonFields::Lookup(j, "stat");
  // A missing or null "stat" keeps the current value, which is Damage on a fresh asset.
  if (it != j.end() && !it->is_null()) {
    std::optional<HeroStatMapping> s;
    if (it->is_string()) s = ParseStat(it->get<std::string>());
    // The range is tested on the 64-bit value before the cast, so 2 gives Defense while 7 or -1
    // leaves s empty and fails below.
    if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < 7)
      s = static_cast<HeroStatMapping>(it->get<int64_t>());
    if (!s) {
      error = "the field \"stat\" must name a hero stat: Damage, AttackRate, Defense, MaxHealth, HealthRegen, "
              "MoveSpeed or CritChance";
      return false;
    }
    stat = *s;
  }
  return true;
}

}  // namespace Dunmarrow::Upgrades
