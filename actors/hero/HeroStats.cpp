#include "actors/hero/HeroStats.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace Dunmarrow::Hero {

const engine::Prefab* HeroStats::ProjectilePrefab() const {
  if (projectilePrefab.empty()) return nullptr;
  return engine::Runtime::Current().GetPrefab(projectilePrefab);
}

bool HeroStats::Load(const nlohmann::json& j, std::string& error) {
  visionRange = j.value("visionRange", 5.0f);
  projectilePrefab = j.value("projectilePrefab", std::string());
  if (!std::isfinite(visionRange) || visionRange < 0) {
    error = "visionRange must be a finite number of 0 or more";
    return false;
  }
  return true;
}

}  // namespace Dunmarrow::Hero
