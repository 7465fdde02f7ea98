#pragma once
#include <nlohmann/json.hpp>

namespace Dunmarrow::Utilities {

// A weight that changes with level: baseWeight at level 1, plus weightPerLevel per level above.
struct WeightedValue {
  float baseWeight = 0;
  float weightPerLevel = 0;

  // Levels below 1 count as 1; a negative weight counts as 0.
  float Evaluate(int level) const;
  // Reads {"baseWeight": 10, "weightPerLevel": 2}; missing fields are 0.
  static WeightedValue FromJson(const nlohmann::json& j);
};

}  // namespace Dunmarrow::Utilities
