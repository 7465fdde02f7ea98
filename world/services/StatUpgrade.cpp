#include "world/services/StatUpgrade.h"

#include <cmath>

namespace Dunmarrow::Upgrades {

bool StatUpgrade::Load(const nlohmann::json& j, std::string& error) {
  baseValue = j.value("baseValue", 0.0f);
  statIncreasePerLevel = j.value("statIncreasePerLevel", 0.0f);
  if (!std::isfinite(baseValue) || !std::isfinite(statIncreasePerLevel)) {
    error = "baseValue and statIncreasePerLevel must be finite numbers";
    return false;
  }
  return true;
}

}  // namespace Dunmarrow::Upgrades
