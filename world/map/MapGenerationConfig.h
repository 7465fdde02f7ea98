#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "world/map/WeightedTaskCategory.h"

namespace engine {
class Tilemap;
}
namespace Dunmarrow::Enemies {
class EnemyData;
}
namespace Dunmarrow::NPC {
class AmbientCreatureData;
}

namespace Dunmarrow::MapGeneration {

class TerrainSettings;

// Content type "MapGenerationConfig" (folder "Maps"): the recipe of one map the player can
// run. Segment size, the three terrain bands and how they are painted, and what is placed
// on them and how densely.
class MapGenerationConfig : public engine::Asset {
 public:
  struct SegmentedMapSettings {
    engine::Vec2i segmentSize{64, 18};
  };

  struct TilemapChunkSettings {
    // Scene tilemaps, set by the map template in code (content cannot name scene objects);
    // the painter takes them only when it has none of its own.
    engine::Ref<engine::Tilemap> terrainMap;
    engine::Ref<engine::Tilemap> decorMap;
    engine::AssetRef<TerrainSettings> bottomTerrain;
    engine::AssetRef<TerrainSettings> middleTerrain;
    engine::AssetRef<TerrainSettings> topTerrain;
    int minAreaWidth = 2;  // columns sharing one depth pair; at least 1
    int edgeWaviness = 1;  // largest depth change per step
    engine::Vec2i middleDepthRange{2, 6};
    engine::Vec2i topDepthRange{2, 6};
    int seed = 0;
    bool randomizeSeed = true;
  };

  struct ProceduralTaskSettings {
    struct NpcSpawnEntry {
      std::string prefab;  // object template name carrying the meeting task
      std::string id;      // the meeting task's npcId
      float localX = 0;
      std::vector<engine::AssetRef<TerrainSettings>> spawnTerrains;  // empty: any band
      bool spawnOnlyOnce = true;
    };

    float minX = 0;
    float height = 18;
    float enemyDensity = 0.1f;
    float enemySpawnXOffset = 0;
    int topBuffer = 0;
    int bottomBuffer = 0;
    engine::LayerMask blockingMask;
    std::vector<engine::AssetRef<Enemies::EnemyData>> enemies;
    Tasks::WeightedTaskCategory woodcutting;
    Tasks::WeightedTaskCategory mining;
    Tasks::WeightedTaskCategory farming;
    Tasks::WeightedTaskCategory fishing;
    Tasks::WeightedTaskCategory looting;
    std::vector<NpcSpawnEntry> npcTasks;
    float minTaskDistance = 1.5f;
  };

  // Animals wandering the map: a few of one creature on one band in every segment.
  struct AmbientCreatureEntry {
    engine::AssetRef<NPC::AmbientCreatureData> creature;  // an asset of folder "Ambient"
    engine::AssetRef<TerrainSettings> band;               // one of the recipe's three bands
    engine::Vec2i perSegment{1, 1};                       // [least, most] per segment
    // Task kinds it stays beside (chickens by the farm plots); empty: anywhere on the band.
    std::vector<std::string> nearTasks;
    float nearDistance = 3;
  };
  static constexpr int MaxCreaturesPerSegment = 16;

  TilemapChunkSettings tilemapChunkSettings;
  ProceduralTaskSettings taskGeneratorSettings;
  std::vector<AmbientCreatureEntry> ambientCreatures;
  SegmentedMapSettings segmentedMapSettings;
  bool allowClouds = true;
  float heroStartY = 0;
  bool allowMaxDistanceReapGain = true;
  // The music the map's button plays ("Main" or "Mines").
  std::string musicTrack = "Main";

  // The recipe of the current or last run; the generators read it when they are created.
  // The run loop sets it when a run starts (it is the run loop's CurrentGenerationConfig).
  inline static const MapGenerationConfig* current = nullptr;

  // The three bands in order bottom, middle, top (each may be null).
  const TerrainSettings* BottomTerrain() const;
  const TerrainSettings* MiddleTerrain() const;
  const TerrainSettings* TopTerrain() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
  // Content problems, each a full sentence naming this recipe (an empty list: fine).
  std::vector<std::string> Validate() const;
  // The problems of the ambient creature list alone (part of Validate).
  std::vector<std::string> ValidateCreatures() const;
};

}  // namespace Dunmarrow::MapGeneration
