/*
 * Turns an enemy type's stored numbers into the values a spawn needs. Load fills the fields from
 * JSON and Validate reports values that make no sense, but neither calls the other. A world x
 * position yields a spawn weight and a level, and that level then feeds the health, damage and
 * defense formulas. Prefabs are kept as names and looked up in the current Runtime on each
 * request.
 */
#include "actors/enemies/EnemyData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "actors/enemies/EnemyTemplates.h"
#include "world/map/TerrainSettings.h"

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Enemies {

using nlohmann::json;
using engine::JsonFields::ReadInt;
using engine::JsonFields::ReadText;
constexpr auto ReadFloat = engine::JsonFields::ReadNumber;

namespace {




}  // namespace

// Both ends of the range count: with minX 10 and maxX 50, x = 50 still gives the weight and x = 51
// gives 0. A type without a prefab name cannot be chosen, and a negative weight reads as 0.
float EnemyData::GetWeight(float worldX) const {
  if (prefab.empty() || worldX < minX || worldX > maxX) return 0;
  return std::max(0.0f, weight);
}

int EnemyData::GetLevel(float worldX) const {
  // Written as a negation so that NaN is caught along with zero and negative spacing; all of
  // these, and infinity, give level 1.
  if (!(distancePerLevel > 0) || std::isinf(distancePerLevel)) return 1;
  // NaN distances count as the start of the map.
  const float x = worldX > 0 ? worldX : 0.0f;
  // With distancePerLevel 50, x = 49 gives 0 steps and level 1, x = 50 gives level 2, and x = 120
  // gives 2.4, floored to 2, so level 3. Negative positions were raised to 0 above and stay at
  // level 1.
  const double steps = std::floor(static_cast<double>(x) / static_cast<double>(distancePerLevel));
  // Beyond the int range the level stays at its greatest value instead of wrapping.
  if (steps >= 2147483646.0) return 2147483647;
  return static_cast<int>(steps) + 1;
}

int EnemyData::GetMaxHealthForLevel(int level) const {
  // Computed in 64 bits so the product cannot overflow before the clamp. Level 1 already includes
  // one step: maxHealth 20 with healthPerLevel 5 gives 25 at level 1 and 35 at level 3.
  const long long hp = static_cast<long long>(maxHealth) + static_cast<long long>(level) * healthPerLevel;
  // Hit points of a far level saturate rather than overflow into a negative pool.
  return static_cast<int>(std::clamp<long long>(hp, -2147483647LL, 2147483647LL));
}

float EnemyData::GetDamageForLevel(int level) const { return damage + damagePerLevel * static_cast<float>(level); }

float EnemyData::GetDefenseForLevel(int level) const { return defense + defensePerLevel * static_cast<float>(level); }

const engine::Prefab* EnemyData::Prefab() const {
  if (prefab.empty()) return nullptr;
  engine::Runtime& rt = engine::Runtime::Current();
  // Registration runs only when this first lookup fails. The second lookup can fail too, so
  // callers must be ready for null.
  if (const engine::Prefab* p = rt.GetPrefab(prefab)) return p;
  // Templates are registered per world; a new world registers them on first use.
  EnemyTemplates::RegisterAll();
  return rt.GetPrefab(prefab);
}

// Resolves its name in the same two steps as Prefab; an empty name gives null without registering
// anything.
const engine::Prefab* EnemyData::ProjectilePrefab() const {
  if (projectilePrefab.empty()) return nullptr;
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab(projectilePrefab)) return p;
  EnemyTemplates::RegisterAll();
  return rt.GetPrefab(projectilePrefab);
}

bool EnemyData::Load(const json& j, std::string& error) {
  engine::JsonFields::Elsewhere(j, "template");  // read by EnemyTemplates
  // The chain stops at the first reader that fails. Fields read before it keep their new values,
  // so after a false return the object may be partly loaded.
  if (!ReadText(j, "enemyName", enemyName, error) || !ReadInt(j, "displayOrder", displayOrder, error) ||
      !ReadText(j, "icon", icon, error) || !ReadText(j, "prefab", prefab, error) ||
      !ReadFloat(j, "weight", weight, error) || !ReadFloat(j, "minX", minX, error) ||
      !ReadFloat(j, "maxX", maxX, error) ||
      !engine::ReadAssetRefList(j, "spawnTerrains", spawnTerrains, error) ||
      !Upgrades::ResourceDrop::ReadList(j, "resourceDrops", resourceDrops, error) ||
      !Upgrades::ResourceDrop::ReadChances(j, "additionalLootChances", additionalLootChances, error) ||
      !ReadInt(j, "experience", experience, error) || !ReadFloat(j, "moveSpeed", moveSpeed, error) ||
      !ReadFloat(j, "visionRange", visionRange, error) || !ReadFloat(j, "assistRange", assistRange, error) ||
      !ReadFloat(j, "wanderDistance", wanderDistance, error) ||
      !ReadFloat(j, "minWanderDistance", minWanderDistance, error) ||
      !ReadInt(j, "maxHealth", maxHealth, error) || !ReadFloat(j, "damage", damage, error) ||
      !ReadFloat(j, "defense", defense, error) || !ReadFloat(j, "attackSpeed", attackSpeed, error) ||
      !ReadFloat(j, "attackRange", attackRange, error) || !ReadInt(j, "healthPerLevel", healthPerLevel, error) ||
      !ReadFloat(j, "damagePerLevel", damagePerLevel, error) ||
      !ReadFloat(j, "defensePerLevel", defensePerLevel, error) ||
      !ReadFloat(j, "distancePerLevel", distancePerLevel, error) ||
      !ReadText(j, "projectilePrefab", projectilePrefab, error))
    return false;
  return true;
}

// Collects every problem instead of stopping at the first; an empty list means none was found.
std::vector<std::string> EnemyData::Validate() const {
  std::vector<std::string> problems;
  const std::string who = name.empty() ? std::string("an enemy type") : name;
  if (enemyName.empty()) problems.push_back(who + ": enemyName is empty");
  // The negated comparisons here and below also report NaN, which a plain maxHealth <= 0 style of
  // test would let through for the float fields.
  if (!(maxHealth > 0)) problems.push_back(who + ": maxHealth must be above 0");
  if (!(healthPerLevel >= 0)) problems.push_back(who + ": healthPerLevel must not be negative");
  if (!(damage >= 0) || !(damagePerLevel >= 0)) problems.push_back(who + ": damage must not be negative");
  if (!(defense >= 0) || !(defensePerLevel >= 0)) problems.push_back(who + ": defense must not be negative");
  if (!(attackSpeed > 0)) problems.push_back(who + ": attackSpeed must be above 0");
  if (!(attackRange > 0)) problems.push_back(who + ": attackRange must be above 0");
  // Equal ranges pass; a vision of 5 with an attack range of 6 is reported.
  if (!(visionRange >= attackRange)) problems.push_back(who + ": visionRange must reach at least attackRange");
  if (!(moveSpeed >= 0)) problems.push_back(who + ": moveSpeed must not be negative");
  if (!(minX <= maxX)) problems.push_back(who + ": minX lies beyond maxX");
  // GetLevel answers 1 everywhere for such a spacing, so the type would never grow stronger with
  // distance.
  if (!(distancePerLevel > 0)) problems.push_back(who + ": distancePerLevel must be above 0");
  if (experience < 0) problems.push_back(who + ": experience must not be negative");
  if (resourceDrops.empty()) problems.push_back(who + ": no resourceDrops");
  for (size_t i = 0; i < resourceDrops.size(); ++i)
    if (!resourceDrops[i].resource) problems.push_back(who + ": resourceDrops[" + std::to_string(i) + "] names no known resource");
  // Unlike resourceDrops, an empty terrain list is accepted; only entries that resolved to nothing
  // are reported, by zero-based index.
  for (size_t i = 0; i < spawnTerrains.size(); ++i)
    if (!spawnTerrains[i]) problems.push_back(who + ": spawnTerrains[" + std::to_string(i) + "] names no terrain");
  return problems;
}

}  // namespace Dunmarrow::Enemies
