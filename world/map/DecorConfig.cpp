/*
 * Lays the fields present in a JSON object over a decoration's placement rules. Each field's
 * current value is its own fallback, so a second Load changes only what it names.
 */
#include "world/map/DecorConfig.h"

#include <cmath>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::MapGeneration {

bool DecorConfig::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a decoration's \"config\" must be an object";
    return false;
  }
  weight = engine::JsonFields::Value(j, "weight", weight);
  minX = engine::JsonFields::Value(j, "minX", minX);
  // JSON has no way to write infinity, so null stands for it; an absent key keeps the current
  // limit.
  if (auto it = engine::JsonFields::Lookup(j, "maxX"); it != j.end()) maxX = it->is_null() ? std::numeric_limits<float>::infinity() : it->get<float>();
  topBuffer = engine::JsonFields::Value(j, "topBuffer", topBuffer);
  bottomBuffer = engine::JsonFields::Value(j, "bottomBuffer", bottomBuffer);
  sideBuffer = engine::JsonFields::Value(j, "sideBuffer", sideBuffer);
  borderOnly = engine::JsonFields::Value(j, "borderOnly", borderOnly);
  topBorderOffset = engine::JsonFields::Value(j, "topBorderOffset", topBorderOffset);
  bottomBorderOffset = engine::JsonFields::Value(j, "bottomBorderOffset", bottomBorderOffset);
  leftBorderOffset = engine::JsonFields::Value(j, "leftBorderOffset", leftBorderOffset);
  rightBorderOffset = engine::JsonFields::Value(j, "rightBorderOffset", rightBorderOffset);
  // Infinity must pass, being the default maxX. A NaN limit would make its comparison in GetWeight
  // false and so switch that side of the window off.
  if (std::isnan(weight) || std::isnan(minX) || std::isnan(maxX)) {
    error = "a decoration's weight and x window must be numbers";
    return false;
  }
  return true;
}

}  // namespace Dunmarrow::MapGeneration
