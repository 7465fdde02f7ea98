#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "world/resources/ResourceDrop.h"
#include "world/tasks/IWeighted.h"

namespace engine {
struct Prefab;
}
namespace Dunmarrow::MapGeneration {
class TerrainSettings;
}

namespace Dunmarrow::Enemies {

// Content type "EnemyData" (folder "Enemies"): one enemy type, named by its asset name in the
// save and in the statistics. Its object template is built in code from the file's
// "template" block (EnemyTemplates) and registered under `prefab`.
class EnemyData : public engine::Asset, public Tasks::IWeighted {
 public:
  std::string enemyName;
  int displayOrder = 0;
  std::string icon;    // sprite id "<sheet>:<sprite>"
  std::string prefab;  // object template name; none: the type weighs 0
  float weight = 1;
  float minX = 0;
  float maxX = std::numeric_limits<float>::infinity();
  std::vector<engine::AssetRef<MapGeneration::TerrainSettings>> spawnTerrains;
  std::vector<Upgrades::ResourceDrop> resourceDrops;
  std::vector<float> additionalLootChances;
  int experience = 10;
  float moveSpeed = 3;
  float visionRange = 5;
  float assistRange = 8;
  float wanderDistance = 2;
  float minWanderDistance = 0;
  int maxHealth = 10;
  float damage = 1;
  float defense = 0;
  float attackSpeed = 1;
  float attackRange = 1;
  int healthPerLevel = 0;
  float damagePerLevel = 0;
  float defensePerLevel = 0;
  float distancePerLevel = std::numeric_limits<float>::infinity();
  std::string projectilePrefab;  // object template name of its shot; none: never shoots

  // 0 without a template or outside [minX, maxX]; else max(0, weight).
  float GetWeight(float worldX) const override;
  // 1 when distancePerLevel is not a positive finite number; else floor(max(0, x) / step) + 1.
  int GetLevel(float worldX) const;
  int GetMaxHealthForLevel(int level) const;
  float GetDamageForLevel(int level) const;
  float GetDefenseForLevel(int level) const;

  // The registered templates (registering the enemy templates of this world on first use).
  const engine::Prefab* Prefab() const;
  const engine::Prefab* ProjectilePrefab() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
  // Numbers out of range, named per field (the content check reports them).
  std::vector<std::string> Validate() const;
};

}  // namespace Dunmarrow::Enemies
