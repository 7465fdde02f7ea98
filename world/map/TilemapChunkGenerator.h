#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {
class Tilemap;
class TileBase;
}  // namespace engine

namespace Dunmarrow::MapGeneration {

struct DecorEntry;
class ITerrainReferenceReceiver;
class MapGenerationConfig;
class TerrainSettings;

// Paints one segment at a time onto the terrain tilemap: every column holds, from the bottom
// up, the bottom band (water depth), the middle band (sand depth) and the top band (grass
// depth). The middle and top depths follow a bounded random walk from column group to column
// group, carried across segments so the band edges run on without a seam. Then every cell may
// grow a decoration of its band. The painter has its own generator, made fresh per segment.
class TilemapChunkGenerator : public engine::Component {
 public:
  enum class TerrainArea { Bottom, Middle, Top };

  engine::Ref<engine::Tilemap> terrainMap;
  engine::Ref<engine::Tilemap> decorMap;
  const TerrainSettings* bottomTerrain = nullptr;
  const TerrainSettings* middleTerrain = nullptr;
  const TerrainSettings* topTerrain = nullptr;
  int minAreaWidth = 2;
  int edgeWaviness = 1;
  engine::Vec2i sandDepthRange{2, 6};
  engine::Vec2i grassDepthRange{2, 6};
  int seed = 0;
  bool randomizeSeed = true;

  // Creation: the run's recipe, the task placer's references, a fresh generator.
  void Awake() override;

  // From now on the seeds of `randomizeSeed` come from a generator with this seed instead of
  // the system's entropy: a game started with a given seed paints the same ground every time.
  static void SeedUnpredictableSeeds(uint32_t seed);
  void ApplyConfig(const MapGenerationConfig* cfg);
  // Hands the terrain map and bands to the task placer beside the painter (nullptr: none).
  void AssignTilemaps(ITerrainReferenceReceiver* generator);

  // Paints the segment whose lower-left cell is `offset`: terrain, then decorations, pausing
  // for a frame after every `columnsPerYield` columns (at least 1) of each.
  engine::Routine GenerateSegmentAsync(engine::Vec2i offset, engine::Vec2i segmentSize,
                                       engine::GameObject* decorParent, int columnsPerYield);
  // The same in one call, without pauses.
  void GenerateSegment(engine::Vec2i offset, engine::Vec2i segmentSize, engine::GameObject* decorParent);
  // Empties the segment's cells on both tilemaps (decoration objects go with their root).
  void ClearSegment(engine::Vec2i offset, engine::Vec2i segmentSize);
  // Removes the decoration tile and object at the cell holding `pos`.
  void ClearDecorAtPosition(engine::Vec2 pos);
  // Empties both tilemaps and restarts the depth walk.
  void Clear();
  void ClearMaps();

  void PlaceDecorForColumn(int worldX, int offsetY, int waterDepth, int sandDepth, int grassDepth,
                           engine::GameObject* decorParent);

  // The painter's own draws: an integer with the upper end excluded, and
  // min + (max - min) * u with u uniform in [0, 1).
  int RandomRange(int minInclusive, int maxExclusive);
  float RandomRangeFloat(float minInclusive, float maxInclusive);

  engine::Tilemap* TerrainMap() const { return terrainMap.get(); }
  engine::Tilemap* DecorMap() const { return decorMap.get(); }
  const engine::TileBase* BottomTile() const;
  const engine::TileBase* MiddleTile() const;
  const engine::TileBase* TopTile() const;
  const engine::TileBase* TileOf(TerrainArea area) const;
  const TerrainSettings* SettingsOf(TerrainArea area) const;

  int prevSandDepth() const { return prevSandDepth_; }
  int prevGrassDepth() const { return prevGrassDepth_; }
  // Middle and top depths of the columns of the last segment painted.
  const std::vector<int>& sandDepths() const { return sand_; }
  const std::vector<int>& grassDepths() const { return grass_; }

  struct CellHash {
    size_t operator()(engine::Vec2i c) const {
      return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) |
                                   static_cast<uint32_t>(c.y));
    }
  };
  // Decoration objects of the most recently painted segment, by cell.
  const std::unordered_map<engine::Vec2i, engine::Ref<engine::GameObject>, CellHash>& decorLookup() const {
    return decorLookup_;
  }

 private:
  void MakeRng();
  void BeginSegment(engine::Vec2i segmentSize);
  void PaintColumn(engine::Vec2i offset, int height, int i);
  int WaterDepth(int height, int i) const;
  void EndSegment();

  engine::Rng rng_;
  bool hasRng_ = false;
  int prevSandDepth_ = -1;
  int prevGrassDepth_ = -1;
  std::vector<int> sand_, grass_;
  std::vector<const engine::TileBase*> columnBuffer_;
  std::vector<const engine::TileBase*> clearColumnBuffer_;
  std::vector<const DecorEntry*> eligible_;
  std::unordered_map<engine::Vec2i, engine::Ref<engine::GameObject>, CellHash> decorLookup_;
  bool warnedWidth_ = false;
};

}  // namespace Dunmarrow::MapGeneration
