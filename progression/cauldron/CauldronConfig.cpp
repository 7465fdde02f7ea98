/*
 * Turns a JSON object into the cauldron's tuning through small typed readers that share one
 * contract: an absent or null field succeeds and changes nothing, a malformed one writes a message
 * naming the field and returns false. Load chains the readers with &&, so the first bad field
 * stops it. By then the fields read earlier have been overwritten, so a failed load leaves a mix
 * of new and default values.
 */
#include "progression/cauldron/CauldronConfig.h"

#include <cmath>
#include <limits>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Upgrades {

namespace {

using nlohmann::json;

// Folds absent and null into one nullptr, which the readers below take as "keep the default". The
// pointer refers into j and is valid only while j lives unchanged.
const json* Field(const json& j, const char* key) {
  auto it = engine::JsonFields::Lookup(j, key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

bool Finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool ReadFloat(const json& j, const char* key, float& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!Finite(*v)) {
    error = std::string("the field \"") + key + "\" must be a number";
    return false;
  }
  out = v->get<float>();
  return true;
}

// Replaces the whole list instead of merging it with the default: [1, 10] leaves a table of two
// entries where eight stood before. An empty list is accepted and empties the table.
template <typename T>
bool ReadArray(const json& j, const char* key, std::vector<T>& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_array()) {
    error = std::string("the field \"") + key + "\" must be a list of numbers";
    return false;
  }
  out.clear();
  for (const json& e : *v) {
    // A whole-number list refuses 5.0 as well as 5.5, since the JSON library keeps both as
    // floating-point values.
    if (!Finite(e) || (std::is_integral_v<T> && !e.is_number_integer())) {
      error = std::string("the field \"") + key + "\" must hold only " +
              (std::is_integral_v<T> ? "whole numbers" : "numbers");
      return false;
    }
    // Read through 64 bits, so that 3000000000 is reported as out of range here instead of being
    // changed by the narrowing cast.
    if constexpr (std::is_integral_v<T>) {
      const int64_t n = e.get<int64_t>();
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        error = std::string("the field \"") + key + "\" holds a number out of range";
        return false;
      }
      out.push_back(static_cast<T>(n));
    } else {
      out.push_back(e.get<T>());
    }
  }
  return true;
}

bool ReadWeight(const json& j, const char* key, Utilities::WeightedValue& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_object()) {
    error = std::string("the field \"") + key + "\" must be {\"baseWeight\": .., \"weightPerLevel\": ..}";
    return false;
  }
  // Each half is optional too: an object with only baseWeight leaves weightPerLevel as it was.
  return ReadFloat(*v, "baseWeight", out.baseWeight, error) && ReadFloat(*v, "weightPerLevel", out.weightPerLevel, error);
}

// A string that TryParseHtml refuses, an array of another length and an array with a non-number
// all fall through to the one error at the end.
bool ReadColor(const json& j, const char* key, engine::Color& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (v->is_string()) {
    if (engine::Color::TryParseHtml(v->get<std::string>().c_str(), out)) return true;
  } else if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    // Alpha starts at 1, so [0.2, 0.7, 1] becomes (0.2, 0.7, 1, 1). The values are gathered here
    // first, so a bad array leaves out untouched.
    float c[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < v->size(); ++i) {
      ok = ok && Finite((*v)[i]);
      if (ok) c[i] = (*v)[i].get<float>();
    }
    if (ok) {
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
  }
  error = std::string("the field \"") + key + "\" must be a colour: [r, g, b, a] or \"#RRGGBB\"";
  return false;
}

}  // namespace

// A new setting needs a reader in this chain besides its member; without one its JSON value is
// ignored and no error is reported.
bool CauldronConfig::Load(const nlohmann::json& j, std::string& error) {
  return ReadFloat(j, "rollsPerSecond", rollsPerSecond, error) && ReadFloat(j, "stewPerRoll", stewPerRoll, error) &&
         ReadArray(j, "resourceTierThresholds", resourceTierThresholds, error) &&
         ReadArray(j, "buffTierThresholds", buffTierThresholds, error) &&
         ReadArray(j, "resourcePowerBonusPerTier", resourcePowerBonusPerTier, error) &&
         ReadArray(j, "buffCooldownReductionPerTier", buffCooldownReductionPerTier, error) &&
         ReadArray(j, "buffPowerBonusPerTier", buffPowerBonusPerTier, error) &&
         ReadWeight(j, "weightNothing", weightNothing, error) && ReadWeight(j, "weightBuffCard", weightBuffCard, error) &&
         ReadWeight(j, "weightLowestCountCard", weightLowestCountCard, error) &&
         ReadWeight(j, "weightEvasBlessingX2", weightEvasBlessingX2, error) &&
         ReadWeight(j, "weightVastSurgeX10", weightVastSurgeX10, error) &&
         ReadWeight(j, "weightInfinity", weightInfinity, error) &&
         ReadWeight(j, "weightAWFarming", weightAWFarming, error) &&
         ReadWeight(j, "weightAWFishing", weightAWFishing, error) &&
         ReadWeight(j, "weightAWMining", weightAWMining, error) &&
         ReadWeight(j, "weightAWWoodcutting", weightAWWoodcutting, error) &&
         ReadWeight(j, "weightAWCombat", weightAWCombat, error) &&
         ReadWeight(j, "weightAWLooting", weightAWLooting, error) && ReadColor(j, "sliceNothing", sliceNothing, error) &&
         ReadColor(j, "sliceBuff", sliceBuff, error) && ReadColor(j, "sliceLowest", sliceLowest, error) &&
         ReadColor(j, "sliceEvas", sliceEvas, error) && ReadColor(j, "sliceVast", sliceVast, error) &&
         ReadColor(j, "sliceAWFarming", sliceAWFarming, error) && ReadColor(j, "sliceAWFishing", sliceAWFishing, error) &&
         ReadColor(j, "sliceAWMining", sliceAWMining, error) &&
         ReadColor(j, "sliceAWWoodcutting", sliceAWWoodcutting, error) &&
         ReadColor(j, "sliceAWCombat", sliceAWCombat, error) && ReadColor(j, "sliceAWLooting", sliceAWLooting, error) &&
         ReadColor(j, "sliceInfinity", sliceInfinity, error);
}

}  // namespace Dunmarrow::Upgrades
