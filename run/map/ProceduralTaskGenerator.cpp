/*
 * Fills a stretch of the map with tasks, enemies, meetings and animals. Tasks and enemies are
 * picked by weight, given a spot in one column of the terrain and taken from a pool. One list of
 * placed tasks runs through a whole pass, so later tasks keep their distance from earlier ones and
 * meetings can clear room among them. GenerateSegmentAsync spreads the work over frames and adds
 * the animals, while GenerateInternal does its pass at once and can replace earlier content. Both
 * need a TaskController, and the config and tilemap should be set before either runs.
 */
#include "run/map/ProceduralTaskGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tilemap/Tilemap.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/map/TerrainSettings.h"
#include "world/map/TerrainShapeRules.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/quests/QuestUtils.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/kinds/MeetingTemplates.h"

namespace Dunmarrow::Tasks {

using engine::GameObject;
using engine::Vec2;
using engine::Vec2i;
using Harrowick::SaveData::StaticReferences;
using Harrowick::Utilities::Pooling::PoolManager;
using MapGeneration::TerrainShapeRules;

namespace {

// A task slot gets this many fresh draws of x and kind before it is left empty; the spot checks
// below are retries within a single draw.
constexpr int kAttemptsPerSlot = 10;
constexpr int kSpotChecks = 5;

bool Holds(const ProceduralTaskGenerator::BandList& list, const MapGeneration::TerrainSettings* band) {
  for (int i = 0; i < list.count; ++i)
    if (list.bands[i] == band) return true;
  return false;
}

// The map's band with that asset name, or nullptr.
const MapGeneration::TerrainSettings* BandNamed(const std::string& name, const MapGeneration::TerrainSettings* b,
                                                const MapGeneration::TerrainSettings* m,
                                                const MapGeneration::TerrainSettings* t) {
  for (const auto* s : {b, m, t})
    if (s && s->name == name) return s;
  return nullptr;
}

// Ignores bands the map lacks, repeats and anything beyond three, so each band has one chance when
// a spot is drawn.
void AddBand(ProceduralTaskGenerator::BandList& list, const MapGeneration::TerrainSettings* band) {
  if (!band || Holds(list, band) || list.count >= 3) return;
  list.bands[list.count++] = band;
}

// The completed meetings of the save; none while no save is loaded.
bool MeetingCompleted(const std::string& id) {
  if (!Harrowick::Oracle::oracle) return false;
  const auto& done = StaticReferences::CompletedNpcTasks();
  return done && done->count(id) > 0;
}

}  // namespace

void ProceduralTaskGenerator::Awake() {
  if (!Controller) Controller = GetComponent<TaskController>();
  ApplyConfig(MapGeneration::MapGenerationConfig::current);
  // The painter gets the first say on tilemap and bands; EnsureTilemaps only searches when no map
  // has been set by then.
  if (auto* painter = GetComponent<MapGeneration::TilemapChunkGenerator>()) painter->AssignTilemaps(this);
  EnsureTilemaps();
  // At least one entry, so the overlap query has somewhere to write even with a size of 0 or less.
  physicsHits_.assign(static_cast<size_t>(std::max(1, physicsBufferSize)), nullptr);
}

void ProceduralTaskGenerator::ApplyConfig(const MapGeneration::MapGenerationConfig* cfg) {
  // Without a config the fields keep the values they already have.
  if (!cfg) return;
  const auto& s = cfg->taskGeneratorSettings;
  minX = s.minX;
  height = s.height;
  enemyDensity = s.enemyDensity;
  enemySpawnXOffset = s.enemySpawnXOffset;
  topBuffer = s.topBuffer;
  bottomBuffer = s.bottomBuffer;
  blockingMask = s.blockingMask;
  minTaskDistance = s.minTaskDistance;
  // The enemy and animal entries are worked out here and kept, so a later change to the config
  // needs another call to reach them.
  enemies = MapGeneration::EnemyPlacement::BuildEntries(cfg);
  ambientCreatures = MapGeneration::AnimalPlacement::BuildEntries(cfg);
  taskCategories = {s.woodcutting, s.mining, s.farming, s.fishing, s.looting};
  npcTasks = s.npcTasks;
}

void ProceduralTaskGenerator::SetTilemapReferences(engine::Tilemap* map, const TerrainSettings* bottom,
                                                   const TerrainSettings* middle, const TerrainSettings* top) {
  terrainMap = map;
  bottomTerrain = bottom;
  middleTerrain = middle;
  topTerrain = top;
}

void ProceduralTaskGenerator::EnsureTilemaps() {
  // A map already assigned is kept. Otherwise the first child tilemap with \"Terrain\" or
  // \"Water\" in its name is taken, and lookups call this again as long as none has been found.
  if (terrainMap) return;
  for (engine::Tilemap* map : gameObject()->GetComponentsInChildren<engine::Tilemap>(true)) {
    const std::string& n = map->gameObject()->name();
    if (n.find("Terrain") != std::string::npos || n.find("Water") != std::string::npos) {
      terrainMap = map;
      return;
    }
  }
}

bool ProceduralTaskGenerator::FindController() {
  if (!Controller) Controller = GetComponent<TaskController>();
  return static_cast<bool>(Controller);
}

// ---- counts and picks ----

int ProceduralTaskGenerator::SlotCount(float width, float density) {
  const float product = width * density;  // single precision, as the counts are defined
  // Written as a negated comparison so that NaN also gives 0 slots.
  if (!(product > 0)) return 0;
  if (product > 1e6f) return 1000000;  // a broken density must not hang the segment
  // In the default rounding mode halves go to the even number: a width of 10 at density 0.25 is
  // 2.5 and gives 2 slots, while a width of 14 is 3.5 and gives 4.
  return static_cast<int>(std::nearbyint(product));
}

// Walks the weights, subtracting each from a random share of their total until nothing is left.
// With weights 2, 0 and 3 and a draw of 0.5, r starts at 2.5, is 0.5 after the first, skips the
// second and falls to -2.5 at the third, so index 2 is returned. When no weight is positive the
// result is -1 and no random number is used up.
int ProceduralTaskGenerator::PickIndex(std::span<const float> weights) {
  float total = 0;
  for (float w : weights)
    if (w > 0) total += w;
  if (!(total > 0)) return -1;
  float r = total * engine::Random::value();
  int last = -1;
  for (size_t i = 0; i < weights.size(); ++i) {
    // Only entries that add to the total can be picked, also when the draw is exactly 0.
    if (!(weights[i] > 0)) continue;
    last = static_cast<int>(i);
    r -= weights[i];
    if (r <= 0) return last;
  }
  // Rounding can leave a sliver after the last subtraction; it belongs to the last entry.
  return last;
}

// Picks in two steps, first a category and then a task inside it. The category is chosen by its
// own weight, so one without a usable task at this x can still win; the result is then nullptr and
// the caller's next attempt draws again.
const TaskData* ProceduralTaskGenerator::PickTaskEntry(float worldX) {
  weights_.clear();
  for (const auto& c : taskCategories) weights_.push_back(c.GetWeight(worldX));
  int i = PickIndex(weights_);
  if (i < 0) return nullptr;
  return PickTaskFromCategory(taskCategories[static_cast<size_t>(i)], worldX);
}

const TaskData* ProceduralTaskGenerator::PickTaskFromCategory(const WeightedTaskCategory& category, float worldX) {
  // This is the same buffer PickTaskEntry used for the categories, so the category index has to be
  // drawn before this call.
  weights_.clear();
  for (const auto& ref : category.tasks) {
    const TaskData* d = ref.get();
    bool passes = d && TaskAllowed(BandsOf(*d)) && Quests::QuestUtils::QuestCompleted(d->requiredQuest.get());
    // A task that fails gets weight 0 and keeps its place, so the picked index also fits
    // category.tasks.
    weights_.push_back(passes ? d->GetWeight(worldX) : 0.0f);
  }
  int i = PickIndex(weights_);
  return i < 0 ? nullptr : category.tasks[static_cast<size_t>(i)].get();
}

// An empty list has two meanings: with unrestricted set the kind may stand on any band, without it
// none of the bands it names is on this map and it must not be placed.
bool ProceduralTaskGenerator::TaskAllowed(const BandList& bands) const { return bands.unrestricted || bands.count > 0; }

// Matches the names against the map's three bands. Names of other maps' bands drop out without
// making the task unrestricted, since that flag depends on the original list alone.
ProceduralTaskGenerator::BandList ProceduralTaskGenerator::BandsOf(const TaskData& data) const {
  BandList list;
  list.unrestricted = data.spawnTerrains.empty();
  for (const auto& name : data.spawnTerrains) AddBand(list, BandNamed(name, bottomTerrain, middleTerrain, topTerrain));
  return list;
}

ProceduralTaskGenerator::BandList ProceduralTaskGenerator::BandsOf(const NpcSpawnEntry& entry) const {
  BandList list;
  list.unrestricted = entry.spawnTerrains.empty();
  for (const auto& ref : entry.spawnTerrains)
    AddBand(list, BandNamed(ref.name(), bottomTerrain, middleTerrain, topTerrain));
  return list;
}

// ---- spots ----

const ProceduralTaskGenerator::TerrainSettings* ProceduralTaskGenerator::GetTerrainAt(Vec2 worldPos) {
  EnsureTilemaps();
  engine::Tilemap* map = terrainMap.get();
  if (!map) return nullptr;
  const engine::TileBase* t = map->GetTile(map->WorldToCell(worldPos));
  if (!t) return nullptr;  // an empty cell belongs to no band, also to one that names no tile
  // A band is recognised by its tile. Should two bands share one, the first in the order bottom,
  // middle, top is returned.
  for (const TerrainSettings* s : {bottomTerrain, middleTerrain, topTerrain})
    if (s && s->Tile() == t) return s;
  return nullptr;
}

bool ProceduralTaskGenerator::ValidateTerrainRules(const TerrainSettings* settings, Vec2i cell) {
  engine::Tilemap* map = terrainMap.get();
  if (!settings || !map) return false;
  const engine::TileBase* tile = settings->Tile();
  // The cell must carry the band's own tile before its shape is looked at; the band's settings
  // then decide whether it has to lie on the border or in the core.
  if (!tile || map->GetTile(cell) != tile) return false;
  const auto& ts = settings->taskSettings;
  return ts.borderOnly ? TerrainShapeRules::IsBorderCell(*map, cell, tile, ts.Offsets())
                       : TerrainShapeRules::IsInCore(*map, cell, tile, ts.Offsets(), 0);
}

// Collects the centres of the cells in one column that pass the band's rules. localX is relative
// to the generator, the results are world positions, and whatever out held before is dropped, also
// when nothing is found.
void ProceduralTaskGenerator::ValidCellsInColumn(float localX, const TerrainSettings* settings, std::vector<Vec2>& out) {
  out.clear();
  EnsureTilemaps();
  engine::Tilemap* map = terrainMap.get();
  if (!map || !settings) return;
  const Vec2 own = gameObject()->position();
  const int column = map->WorldToCell({own.x + localX, own.y}).x;
  const int baseRow = map->WorldToCell(own).y;
  const engine::CellBounds& bounds = map->cellBounds();
  const int yMin = bounds.yMin, yMax = bounds.yMax();
  const int h = static_cast<int>(std::nearbyint(height));
  // Both limits are rows of the tilemap, kept within its bounds. With a base row of 0, a height of
  // 12, a bottom buffer of 1 and a top buffer of 2, rows 10 down to 1 are tried; if low ends up
  // above high, none are.
  const int low = std::clamp(baseRow + bottomBuffer, yMin, yMax);
  const int high = std::clamp(baseRow + h - topBuffer, yMin, yMax);
  // The order from top to bottom matters for repeatable maps: callers draw an index into this
  // list, so another order would turn the same draw into another cell.
  for (int y = high; y >= low; --y)
    if (ValidateTerrainRules(settings, {column, y})) out.push_back(map->GetCellCenterWorld({column, y}));
}

bool ProceduralTaskGenerator::TryGetTerrainSpot(float localX, const TerrainSettings* settings, Vec2& position) {
  position = {0, 0};
  ValidCellsInColumn(localX, settings, candidates_);
  // An empty column leaves position at zero and uses no random number.
  if (candidates_.empty()) return false;
  position = candidates_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates_.size())))];
  return true;
}

// Draws one spot from each band and then one among those, so bands share the chance evenly
// whatever their size: with 2 valid cells on one band and 10 on another, each band still gets
// half.
bool ProceduralTaskGenerator::TryGetTerrainSpot(float localX, const BandList& bands, Vec2& position) {
  if (bands.unrestricted) {
    // For an unrestricted kind the point is not checked at all, so true only means a position was
    // set; callers must still test its terrain.
    position = RandomPositionAtX(localX);
    return true;
  }
  // Kept apart from candidates_, which the single-band search refills on each call in this loop.
  bandSpots_.clear();
  for (int i = 0; i < bands.count; ++i) {
    Vec2 p;
    if (TryGetTerrainSpot(localX, bands.bands[i], p)) bandSpots_.push_back(p);
  }
  if (bandSpots_.empty()) {
    position = {0, 0};
    return false;
  }
  position = bandSpots_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(bandSpots_.size())))];
  return true;
}

// Uses the same buffers as the column search but returns any height between them, not a cell
// centre, and it may lie on an empty cell.
Vec2 ProceduralTaskGenerator::RandomPositionAtX(float localX) {
  const Vec2 own = gameObject()->position();
  return {own.x + localX,
          own.y + engine::Random::Range(static_cast<float>(bottomBuffer), height - static_cast<float>(topBuffer))};
}

bool ProceduralTaskGenerator::HasBlockingCollider(Vec2 point) {
  // An empty mask means that nothing blocks.
  if (blockingMask.empty()) return false;
  return engine::Physics2D::OverlapPoint(point, blockingMask) != nullptr;
}

bool ProceduralTaskGenerator::IsBlockedAhead(Vec2 pos) {
  if (blockingMask.empty()) return false;
  // Covers a query that comes before Awake has sized the buffer.
  if (physicsHits_.empty()) physicsHits_.assign(static_cast<size_t>(std::max(1, physicsBufferSize)), nullptr);
  const int n = engine::Physics2D::OverlapCircle(pos, 0.4f, std::span<engine::Collider2D*>(physicsHits_), blockingMask);
  // Only colliders whose lower edge lies above 0.1 below the point count. For a point at y 5, one
  // starting at 4.95 blocks it, while one starting at 4.8 does not, even if it reaches into the
  // circle.
  for (int i = 0; i < n; ++i)
    if (engine::Collider2D* c = physicsHits_[static_cast<size_t>(i)]; c && c->bounds().min.y > pos.y - 0.1f)
      return true;
  return false;
}

// Reports the band under the point through the last parameter, also when the spot is refused. The
// order of the tests matters: a band is found only when a tilemap is set, which is what allows
// terrainMap to be used on the next lines.
bool ProceduralTaskGenerator::SpotGood(Vec2 pos, const BandList& bands, const TerrainSettings*& band) {
  band = GetTerrainAt(pos);
  const bool inBand = band && (bands.unrestricted || Holds(bands, band));
  return inBand && ValidateTerrainRules(band, terrainMap->WorldToCell(pos)) && !HasBlockingCollider(pos) &&
         !IsBlockedAhead(pos);
}

// ---- placing ----

GameObject* ProceduralTaskGenerator::ParentFor(GameObject* parent) {
  // The caller's parent comes first, then SpawnParent, then the generator's own object, so the
  // result is never null.
  if (parent) return parent;
  if (GameObject* p = SpawnParent.get()) return p;
  return gameObject();
}

GameObject* ProceduralTaskGenerator::PlaceInstance(const engine::Prefab& prefab, GameObject* parent, Vec2 pos) {
  GameObject* obj = PoolManager::Get(prefab);
  if (!obj) return nullptr;
  obj->SetParent(parent, false);
  obj->setPosition(pos);
  obj->setLocalRotation(0);
  // A reused object can come back with its task switched off, so it is enabled again here.
  if (auto* task = obj->GetComponent<BaseTask>(); task && !task->isActiveAndEnabled()) task->setEnabled(true);
  return obj;
}

void ProceduralTaskGenerator::ForgetGenerated(GameObject* obj) {
  // Also sweeps out references whose object no longer exists.
  std::erase_if(generatedObjects_, [obj](const engine::Ref<GameObject>& r) { return !r || r.get() == obj; });
}

// Makes one attempt at a task in the column localX: pick a kind, find a spot on the required band,
// check the distance to earlier tasks, then place it. Every refusal comes before the object is
// taken into use, so the caller can simply try again with another x.
bool ProceduralTaskGenerator::TrySpawnTask(float localX, GameObject* parent, bool clearExisting, bool requireBottomTask,
                                           bool requireMiddleTask, bool requireTopTask, Collections& collections) {
  const Vec2 own = gameObject()->position();
  const TaskData* entry = PickTaskEntry(own.x + localX);
  if (!entry) return false;
  const engine::Prefab* prefab = entry->TaskPrefab();
  if (!prefab) return false;
  const BandList bands = BandsOf(*entry);
  Vec2 pos;
  if (!TryGetTerrainSpot(localX, bands, pos)) return false;

  auto onRequiredBand = [&](const TerrainSettings* b) {
    return !(requireBottomTask && b != bottomTerrain) && !(requireMiddleTask && b != middleTerrain) &&
           !(requireTopTask && b != topTerrain);
  };
  // A kind allowed on several bands may have drawn a spot on one that is not being filled; the
  // attempt then ends and the caller draws a new x and kind.
  if (!onRequiredBand(GetTerrainAt(pos))) return false;

  // A spot found on a retry may lie on another of the kind's bands: it must itself be on the
  // band being filled, and its own band decides whether the task is listed.
  const TerrainSettings* band = nullptr;
  bool good = false;
  // The first pass tests the spot already found. Each failure but the last draws another in the
  // same column, so up to five spots are looked at.
  for (int check = 1; check <= kSpotChecks; ++check) {
    const TerrainSettings* s = nullptr;
    if (SpotGood(pos, bands, s) && onRequiredBand(s)) {
      band = s;
      good = true;
      break;
    }
    if (check == kSpotChecks || !TryGetTerrainSpot(localX, bands, pos)) break;
  }
  if (!good) return false;

  const float minDistance = minTaskDistance;
  for (const Placed& p : collections.placed)
    if (Vec2::Distance(p.pos, pos) < minDistance) return false;

  GameObject* obj = PlaceInstance(*prefab, ParentFor(parent), pos);
  if (!obj) return false;
  // Only a full run records its objects for ClearSpawnedObjects; those of a segment are left to
  // their parent.
  if (clearExisting) generatedObjects_.emplace_back(obj);
  BaseTask* task = obj->GetComponent<BaseTask>();
  // An object without a task still fills the slot, but is neither listed nor counted for spacing.
  if (!task) return true;
  if (!band || band->taskSettings.addToTaskList) {
    // A full run gathers its tasks to sort them before listing, while a segment adds each one to
    // the running list at once.
    if (clearExisting) {
      if (collections.spawned) collections.spawned->push_back({pos, obj, task});
    } else if (TaskController* list = Controller.get()) {
      list->AddRuntimeTaskObject(obj);
    }
  }
  // Recorded even when the band keeps its tasks off the list, so that spacing covers unlisted
  // tasks too.
  collections.placed.push_back({pos, obj, task});
  return true;
}

bool ProceduralTaskGenerator::TrySpawnEnemy(float localMinX, float localMaxX, GameObject* parent, bool clearExisting) {
  GameObject* obj = MapGeneration::EnemyPlacement::TrySpawn(*this, enemies, localMinX, localMaxX, ParentFor(parent));
  if (!obj) return false;
  if (clearExisting) generatedObjects_.emplace_back(obj);
  return true;
}

bool ProceduralTaskGenerator::TrySpawnAnimal(MapGeneration::AnimalPlacement& placement,
                                             const MapGeneration::AnimalPlacement::Entry& entry, float localMinX,
                                             float localMaxX, GameObject* parent) {
  return placement.TrySpawn(*this, entry, localMinX, localMaxX, ParentFor(parent)) != nullptr;
}

// Places a meeting at its fixed x if that lies in this segment. Unlike a task it does not give way
// to what already stands there: tasks that are too close are removed instead.
bool ProceduralTaskGenerator::TrySpawnMeeting(const NpcSpawnEntry& entry, float localMinX, float localMaxX,
                                              GameObject* parent, bool clearExisting, Collections& collections) {
  if (entry.prefab.empty()) return false;
  // The segment owns the half-open range: a meeting at its end belongs to the next one.
  if (entry.localX < localMinX || !(entry.localX < localMaxX)) return false;
  // Two separate refusals: a one-time meeting already completed in the save, and a meeting whose
  // id is active right now. An entry without an id passes both.
  if (entry.spawnOnlyOnce && !entry.id.empty() && MeetingCompleted(entry.id)) return false;
  if (!entry.id.empty() && StaticReferences::ActiveNpcMeetings().count(entry.id) > 0) return false;
  const engine::Prefab* prefab = MeetingTemplates::Find(entry.prefab);
  if (!prefab) return false;

  const BandList bands = BandsOf(entry);
  Vec2 pos;
  // When the bands offer no cell in this column a random height is tried instead, and it has to
  // pass the same band and shape checks below.
  if (!TryGetTerrainSpot(entry.localX, bands, pos)) pos = RandomPositionAtX(entry.localX);
  const TerrainSettings* s = GetTerrainAt(pos);
  if (!s || (!bands.unrestricted && !Holds(bands, s)) || !ValidateTerrainRules(s, terrainMap->WorldToCell(pos)))
    return false;

  // Make room: tasks of this segment standing too close give way to the person.
  const float minDistance = minTaskDistance;
  auto& placed = collections.placed;
  // Runs backwards because entries are erased on the way; going forwards, the entry after an
  // erased one would be skipped.
  for (size_t i = placed.size(); i-- > 0;) {
    if (!(Vec2::Distance(placed[i].pos, pos) < minDistance)) continue;
    if (GameObject* obj = placed[i].object.get()) {
      // The object leaves the lists before it returns to the pool, so they do not keep pointing at
      // something that may soon be reused elsewhere.
      if (clearExisting && collections.spawned) {
        std::erase_if(*collections.spawned, [obj](const Placed& p) { return p.object.get() == obj; });
      } else if (TaskController* list = Controller.get()) {
        list->RemoveTaskObject(obj);
      }
      ForgetGenerated(obj);
      PoolManager::Release(obj);
    }
    placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(i));
  }

  GameObject* obj = PlaceInstance(*prefab, ParentFor(parent), pos);
  if (!obj) return false;
  if (clearExisting) generatedObjects_.emplace_back(obj);
  // The meeting task itself is listed, not whatever component the template happens to carry first.
  if (BaseTask* task = obj->GetComponent<BaseTask>()) {
    if (clearExisting) {
      if (collections.spawned) collections.spawned->push_back({pos, obj, task});
    } else if (TaskController* list = Controller.get()) {
      list->AddRuntimeTaskObject(obj);
    }
    placed.push_back({pos, obj, task});
  }
  return true;
}

// Fills one segment over several frames, in a fixed order: tasks band by band, enemies, meetings,
// animals. Meetings follow the tasks they may push out, and animals come last because they keep
// clear of both.
engine::Routine ProceduralTaskGenerator::GenerateSegmentAsync(float localMinX, float localMaxX, GameObject* parent,
                                                              int batchSize) {
  if (!FindController()) co_return;
  // The parent can disappear while the routine waits, so it is held through a reference and read
  // anew for each placement.
  engine::Ref<GameObject> parentRef(parent);
  const bool hadParent = parent != nullptr;
  scratchSpawned_.clear();
  scratchPlaced_.clear();
  // Without a list for spawned tasks, each one goes straight to the controller.
  Collections collections{nullptr, scratchPlaced_};

  const float width = localMaxX - localMinX;
  const int counts[3] = {bottomTerrain ? SlotCount(width, bottomTerrain->taskSettings.taskDensity) : 0,
                         middleTerrain ? SlotCount(width, middleTerrain->taskSettings.taskDensity) : 0,
                         topTerrain ? SlotCount(width, topTerrain->taskSettings.taskDensity) : 0};
  const int enemyCount = SlotCount(width, enemyDensity);

  int counter = 0;
  // Says when to wait for the next frame: with a batch size of 3, on the third, sixth and ninth
  // call. A size of 1 or less waits after each one.
  auto counted = [&] {
    if (++counter < batchSize) return false;
    counter = 0;
    return true;
  };
  // A segment root that went back to its pool meanwhile (the map is being removed) ends the
  // routine: nothing is placed into a pooled root.
  auto parentGone = [&] { return hadParent && !(parentRef && parentRef->activeInHierarchy()); };

  for (int band = 0; band < 3; ++band) {
    for (int slot = 0; slot < counts[band]; ++slot) {
      for (int attempt = 0; attempt < kAttemptsPerSlot; ++attempt) {
        const float x = engine::Random::Range(localMinX, localMaxX);
        if (TrySpawnTask(x, parentRef.get(), false, band == 0, band == 1, band == 2, collections)) break;
      }
      // Task slots count even when they stay empty, since up to ten attempts were spent on them;
      // the loops further down count only what was placed.
      if (counted()) {
        co_await engine::WaitForNextFrame{};
        // Parent and controller are checked again after each wait, as either may have gone during
        // the frame.
        if (parentGone() || !Controller) co_return;
      }
    }
  }

  for (int slot = 0; slot < enemyCount; ++slot) {
    if (TrySpawnEnemy(localMinX, localMaxX, parentRef.get(), false) && counted()) {
      co_await engine::WaitForNextFrame{};
      if (parentGone() || !Controller) co_return;
    }
  }

  for (size_t i = 0; i < npcTasks.size(); ++i) {
    if (TrySpawnMeeting(npcTasks[i], localMinX, localMaxX, parentRef.get(), false, collections) && counted()) {
      co_await engine::WaitForNextFrame{};
      if (parentGone() || !Controller) co_return;
    }
  }

  if (ambientCreatures.empty()) co_return;
  // Created after the segment's tasks, enemies and meetings have made their shared draws, and used
  // for all entries, so animals of different kinds also keep apart.
  MapGeneration::AnimalPlacement animals(localMinX);
  for (const auto& entry : ambientCreatures) {
    const int count = animals.CountFor(entry);
    for (int i = 0; i < count; ++i) {
      if (TrySpawnAnimal(animals, entry, localMinX, localMaxX, parentRef.get()) && counted()) {
        co_await engine::WaitForNextFrame{};
        if (parentGone() || !Controller) co_return;
      }
    }
  }
}

// ---- one-shot operations ----

void ProceduralTaskGenerator::Generate() { GenerateInternal(minX, maxX, gameObject(), true); }

// Adds to what is there: nothing is cleared, and new tasks join the controller's list as they are
// placed.
void ProceduralTaskGenerator::GenerateSegment(float localMinX, float localMaxX, GameObject* parent) {
  GenerateInternal(localMinX, localMaxX, parent, false);
}

void ProceduralTaskGenerator::Clear() {
  FindController();
  ClearSpawnedObjects();
  if (TaskController* list = Controller.get()) list->ClearTaskObjects();
}

// Releases only what full runs recorded; objects that have gone in the meantime are skipped.
void ProceduralTaskGenerator::ClearSpawnedObjects() {
  for (auto& r : generatedObjects_)
    if (GameObject* obj = r.get()) PoolManager::Release(obj);
  generatedObjects_.clear();
}

void ProceduralTaskGenerator::SpawnTasks(int count, float localMinX, float localMaxX, GameObject* parent,
                                         bool clearExisting, bool requireBottomTask, bool requireMiddleTask,
                                         bool requireTopTask, Collections& collections) {
  for (int slot = 0; slot < count; ++slot)
    for (int attempt = 0; attempt < kAttemptsPerSlot; ++attempt) {
      const float x = engine::Random::Range(localMinX, localMaxX);
      if (TrySpawnTask(x, parent, clearExisting, requireBottomTask, requireMiddleTask, requireTopTask, collections))
        break;
    }
}

void ProceduralTaskGenerator::GenerateInternal(float localMinX, float localMaxX, GameObject* parent,
                                               bool clearExisting) {
  if (!FindController()) return;
  TaskController* list = Controller.get();
  if (clearExisting) {
    ClearSpawnedObjects();
    list->ClearTaskObjects();
  }
  const float width = localMaxX - localMinX;
  const int bottomCount = bottomTerrain ? SlotCount(width, bottomTerrain->taskSettings.taskDensity) : 0;
  const int middleCount = middleTerrain ? SlotCount(width, middleTerrain->taskSettings.taskDensity) : 0;
  const int topCount = topTerrain ? SlotCount(width, topTerrain->taskSettings.taskDensity) : 0;
  const int enemyCount = SlotCount(width, enemyDensity);
  // Comes after the clearing, so a full run without any task or enemy slots still removes the old
  // content.
  if (bottomCount + middleCount + topCount < 1 && enemyCount < 1) return;

  std::vector<Placed> freshSpawned, freshPlaced;
  // A full run uses lists of its own and leaves the scratch lists of the last segment untouched.
  std::vector<Placed>& spawned = clearExisting ? freshSpawned : scratchSpawned_;
  std::vector<Placed>& placed = clearExisting ? freshPlaced : scratchPlaced_;
  spawned.clear();
  placed.clear();
  Collections collections{&spawned, placed};

  // Exactly one flag is set in each call, which ties every slot to the band whose density it was
  // counted from.
  SpawnTasks(bottomCount, localMinX, localMaxX, parent, clearExisting, true, false, false, collections);
  SpawnTasks(middleCount, localMinX, localMaxX, parent, clearExisting, false, true, false, collections);
  SpawnTasks(topCount, localMinX, localMaxX, parent, clearExisting, false, false, true, collections);
  for (int slot = 0; slot < enemyCount; ++slot) TrySpawnEnemy(localMinX, localMaxX, parent, clearExisting);
  for (size_t i = 0; i < npcTasks.size(); ++i)
    TrySpawnMeeting(npcTasks[i], localMinX, localMaxX, parent, clearExisting, collections);

  if (clearExisting) {
    // Tasks were placed band by band at random x, so they are sorted to be listed from left to
    // right; equal positions keep the order in which they were placed. The reset follows once the
    // list is complete.
    std::stable_sort(spawned.begin(), spawned.end(), [](const Placed& a, const Placed& b) { return a.pos.x < b.pos.x; });
    for (const Placed& p : spawned)
      if (GameObject* obj = p.object.get()) list->AddTaskObject(obj);
    list->ResetTasks(true);
  }
}

}  // namespace Dunmarrow::Tasks
