/*
 * Reads the hero asset from JSON and looks its shot template up by name on each request.
 */
#include "actors/hero/HeroStats.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Hero {

const engine::Prefab* HeroStats::ProjectilePrefab() const {
  if (projectilePrefab.empty()) return nullptr;
  return engine::Runtime::Current().GetPrefab(projectilePrefab);
}

bool HeroStats::Load(const nlohmann::json& j, std::string& error) {
  visionRange = engine::JsonFields::Value(j, "visionRange", 5.0f);
  projectilePrefab = engine::JsonFields::Value(j, "projectilePrefab", std::string());
  // NaN < 0 is false, hence the isfinite test. On failure the fields already hold the newly read
  // values.
  if (!std::isfinite(visionRange) || visionRange < 0) {
    error = "visionRange must be a finite number of 0 or more";
    return false;
  }
  return true;
}

}  // namespace Dunmarrow::Hero
