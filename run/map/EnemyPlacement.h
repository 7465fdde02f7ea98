#pragma once
#include <limits>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/core/Math.h"
#include "world/tasks/IWeighted.h"

namespace engine {
class GameObject;
}
namespace Dunmarrow::Enemies {
class EnemyData;
}
namespace Dunmarrow::Tasks {
class ProceduralTaskGenerator;
}

namespace Dunmarrow::MapGeneration {

class MapGenerationConfig;
class TerrainSettings;

// The enemy half of a segment's placement: enemy types picked by weight at the slot's x
// among those whose window covers it, standing on a valid band cell clear of blocking
// colliders. Enemies stay off the task list and ignore the distance between tasks.
class EnemyPlacement {
 public:
  static constexpr int SpotChecks = 5;

  // One enemy type of the recipe, its window shifted by the recipe's enemySpawnXOffset.
  struct WeightedSpawn : public Tasks::IWeighted {
    const Enemies::EnemyData* data = nullptr;
    float minX = 0;
    float maxX = std::numeric_limits<float>::infinity();
    // 0 without a type or its template, or outside [minX, maxX]; else max(0, weight).
    float GetWeight(float worldX) const override;
    // The type's bands, or none without a type.
    const std::vector<engine::AssetRef<TerrainSettings>>* spawnTerrains() const;
  };

  // One entry per enemy type the recipe names and the content knows, in list order.
  static std::vector<WeightedSpawn> BuildEntries(const MapGenerationConfig* cfg);

  // One slot over [localMinX, localMaxX) of the generator: the placed enemy, or none.
  // `parent` is where the enemy goes (the generator resolves its fallbacks).
  static engine::GameObject* TrySpawn(Tasks::ProceduralTaskGenerator& gen, const std::vector<WeightedSpawn>& entries,
                                      float localMinX, float localMaxX, engine::GameObject* parent);
};

}  // namespace Dunmarrow::MapGeneration
