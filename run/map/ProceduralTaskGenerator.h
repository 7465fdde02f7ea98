#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "run/map/AnimalPlacement.h"
#include "run/map/EnemyPlacement.h"
#include "world/map/ITerrainReferenceReceiver.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/WeightedTaskCategory.h"

namespace engine {
class Collider2D;
class Tilemap;
struct Prefab;
}  // namespace engine
namespace Dunmarrow::MapGeneration {
class TerrainSettings;
}

namespace Dunmarrow::Tasks {

class BaseTask;
class TaskController;
class TaskData;

// Fills a freshly painted segment with work for the hero. Each terrain band gets a number of
// task slots from the segment's width and the band's task density; each slot picks a
// category, then a task kind of it, by weight at its x, and looks for a cell of its band that
// the band's shape rules allow, clear of blocking colliders and at least minTaskDistance from
// the segment's other tasks. Placed tasks go straight into the hero's task list. After the
// tasks come the segment's enemies, the recipe's meetings and its ambient animals. The work
// is spread over frames.
//
// A local x is measured from the component's own position (world x = own x + local x).
// Sits on the map object beside SegmentedMapGenerator, TilemapChunkGenerator and
// TaskController.
class ProceduralTaskGenerator : public engine::Component, public MapGeneration::ITerrainReferenceReceiver {
 public:
  using NpcSpawnEntry = MapGeneration::MapGenerationConfig::ProceduralTaskSettings::NpcSpawnEntry;
  using TerrainSettings = MapGeneration::TerrainSettings;

  // The bands an entry may stand on, resolved against this map's three bands.
  struct BandList {
    bool unrestricted = true;  // no list, or an empty one: any spot
    const TerrainSettings* bands[3] = {nullptr, nullptr, nullptr};  // this map's bands it names, in list order
    int count = 0;
  };

  // One placed object of the current segment: where it stands and its task (or none).
  struct Placed {
    engine::Vec2 pos;
    engine::Ref<engine::GameObject> object;
    engine::Ref<BaseTask> task;
  };

  // ---- from the recipe (ApplyConfig), else authored on the component ----
  float minX = 0;
  float maxX = 990;  // end of the one-shot Generate range; not from the recipe
  float height = 18;
  int topBuffer = 0;
  int bottomBuffer = 0;
  float enemyDensity = 0.1f;
  float enemySpawnXOffset = 0;
  engine::LayerMask blockingMask;
  // Woodcutting, mining, farming, fishing, looting: the order of the weighted pick.
  std::vector<WeightedTaskCategory> taskCategories;
  std::vector<NpcSpawnEntry> npcTasks;
  float minTaskDistance = 1.5f;
  // The recipe's enemy types, windows shifted by enemySpawnXOffset.
  std::vector<MapGeneration::EnemyPlacement::WeightedSpawn> enemies;
  // The recipe's ambient animals that name a known creature and band.
  std::vector<MapGeneration::AnimalPlacement::Entry> ambientCreatures;

  // ---- handed over by the chunk painter ----
  engine::Ref<engine::Tilemap> terrainMap;
  const TerrainSettings* bottomTerrain = nullptr;
  const TerrainSettings* middleTerrain = nullptr;
  const TerrainSettings* topTerrain = nullptr;

  int physicsBufferSize = 8;

  float MinX() const { return minX; }
  // Parent of placed objects when the caller gives none.
  engine::Ref<engine::GameObject> SpawnParent;
  // The task list that receives placed tasks (the sibling TaskController when unset).
  engine::Ref<TaskController> Controller;

  void Awake() override;

  void ApplyConfig(const MapGeneration::MapGenerationConfig* cfg);
  void SetTilemapReferences(engine::Tilemap* map, const TerrainSettings* bottom, const TerrainSettings* middle,
                            const TerrainSettings* top) override;
  // Without a terrain map: the first child tilemap whose object's name holds "Terrain" or "Water".
  void EnsureTilemaps();

  // Fills the segment [localMinX, localMaxX): tasks per band, then enemies, then meetings,
  // then animals, pausing for a frame after every `batchSize` counted placements.
  engine::Routine GenerateSegmentAsync(float localMinX, float localMaxX, engine::GameObject* parent, int batchSize);

  // ---- building blocks (also for the enemy placement) ----
  // Slots for a width and a density: the single-precision product, halves to even.
  static int SlotCount(float width, float density);
  // The weighted pick over weights already taken at the slot's x (an entry the filter turns
  // away weighs 0): index of the picked entry, or -1 when the weights add up to 0 or less.
  // An entry of weight 0 is never picked.
  static int PickIndex(std::span<const float> weights);
  const TaskData* PickTaskEntry(float worldX);
  const TaskData* PickTaskFromCategory(const WeightedTaskCategory& category, float worldX);
  // True for no band list (or an empty one) or one that names a band of this map.
  bool TaskAllowed(const BandList& bands) const;
  BandList BandsOf(const TaskData& data) const;
  BandList BandsOf(const NpcSpawnEntry& entry) const;
  // The band whose tile is at the point (bottom, middle, top in that order), or nullptr.
  const TerrainSettings* GetTerrainAt(engine::Vec2 worldPos);
  bool ValidateTerrainRules(const TerrainSettings* settings, engine::Vec2i cell);
  // The valid cell centres of one band in the column at localX, top row first.
  void ValidCellsInColumn(float localX, const TerrainSettings* settings, std::vector<engine::Vec2>& out);
  // A random valid cell centre of one band in the column at localX.
  bool TryGetTerrainSpot(float localX, const TerrainSettings* settings, engine::Vec2& position);
  // A spot for an entry: any point at localX when unrestricted, else one band chosen evenly
  // among those that have a valid cell in the column.
  bool TryGetTerrainSpot(float localX, const BandList& bands, engine::Vec2& position);
  engine::Vec2 RandomPositionAtX(float localX);
  bool HasBlockingCollider(engine::Vec2 point);
  // A blocking collider within 0.4 whose lower edge lies above the point's y - 0.1.
  bool IsBlockedAhead(engine::Vec2 pos);

  // Sinks of a placement: the segment routine lists tasks at once, the one-shot operations
  // collect them and hand them over sorted.
  struct Collections {
    std::vector<Placed>* spawned = nullptr;  // one-shot: (pos, task) pairs to hand over later
    std::vector<Placed>& placed;             // tasks and meetings of this segment (distance rule)
  };
  bool TrySpawnTask(float localX, engine::GameObject* parent, bool clearExisting, bool requireBottomTask,
                    bool requireMiddleTask, bool requireTopTask, Collections& collections);
  // One enemy slot (EnemyPlacement).
  // Returns true when an enemy was placed.
  bool TrySpawnEnemy(float localMinX, float localMaxX, engine::GameObject* parent, bool clearExisting);
  // One animal of an entry (AnimalPlacement); true when it was placed.
  bool TrySpawnAnimal(MapGeneration::AnimalPlacement& placement, const MapGeneration::AnimalPlacement::Entry& entry,
                      float localMinX, float localMaxX, engine::GameObject* parent);
  // One meeting of the recipe; true when it was placed.
  bool TrySpawnMeeting(const NpcSpawnEntry& entry, float localMinX, float localMaxX, engine::GameObject* parent,
                       bool clearExisting, Collections& collections);

  // ---- one-shot operations (authoring and tests; the game uses the segment routine) ----
  void Generate();
  void GenerateSegment(float localMinX, float localMaxX, engine::GameObject* parent);
  void Clear();
  void ClearSpawnedObjects();
  void GenerateInternal(float localMinX, float localMaxX, engine::GameObject* parent, bool clearExisting);
  void SpawnTasks(int count, float localMinX, float localMaxX, engine::GameObject* parent, bool clearExisting,
                  bool requireBottomTask, bool requireMiddleTask, bool requireTopTask, Collections& collections);

  // Objects placed by the one-shot operations.
  const std::vector<engine::Ref<engine::GameObject>>& GeneratedObjects() const { return generatedObjects_; }
  // Tasks and meetings of the segment placed last, with their positions.
  const std::vector<Placed>& ScratchPlaced() const { return scratchPlaced_; }

 private:
  bool FindController();
  engine::GameObject* ParentFor(engine::GameObject* parent);
  engine::GameObject* PlaceInstance(const engine::Prefab& prefab, engine::GameObject* parent, engine::Vec2 pos);
  bool SpotGood(engine::Vec2 pos, const BandList& bands, const TerrainSettings*& band);
  void ForgetGenerated(engine::GameObject* obj);

  std::vector<engine::Ref<engine::GameObject>> generatedObjects_;
  std::vector<engine::Collider2D*> physicsHits_;
  std::vector<Placed> scratchSpawned_;
  std::vector<Placed> scratchPlaced_;
  std::vector<engine::Vec2> candidates_;
  std::vector<engine::Vec2> bandSpots_;
  std::vector<float> weights_;
};

}  // namespace Dunmarrow::Tasks
