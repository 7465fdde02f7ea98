/*
 * Computes a weight from a level and reads its two factors from JSON.
 */
#include "foundation/utilities/WeightedValue.h"

#include <algorithm>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Utilities {

float WeightedValue::Evaluate(int level) const {
  float levelsAbove = static_cast<float>(std::max(level, 1) - 1);
  // With base 10 and -4 per level, level 3 gives 2; level 4 would give -2 and is raised to 0.
  return std::max(0.0f, baseWeight + weightPerLevel * levelsAbove);
}

WeightedValue WeightedValue::FromJson(const nlohmann::json& j) {
  WeightedValue v;
  if (!j.is_object()) return v;
  v.baseWeight = engine::JsonFields::Value(j, "baseWeight", 0.0f);
  v.weightPerLevel = engine::JsonFields::Value(j, "weightPerLevel", 0.0f);
  return v;
}

}  // namespace Dunmarrow::Utilities
