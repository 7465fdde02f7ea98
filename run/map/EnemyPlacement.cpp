/*
 * Fills one enemy slot at a time. BuildEntries shifts each type's x window once per recipe;
 * TrySpawn then draws an x, picks a type by weight among those allowed there, and looks for a good
 * height in that column. The pool is touched only once a spot has passed its checks, and the enemy
 * is initialised last, after it has been moved.
 */
#include "run/map/EnemyPlacement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tilemap/Tilemap.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyData.h"
#include "world/map/MapGenerationConfig.h"
#include "run/map/ProceduralTaskGenerator.h"
#include "world/map/TerrainSettings.h"

namespace Dunmarrow::MapGeneration {

using engine::GameObject;
using engine::Vec2;
using Tasks::ProceduralTaskGenerator;

float EnemyPlacement::WeightedSpawn::GetWeight(float worldX) const {
  if (!data || data->prefab.empty() || !data->Prefab()) return 0;
  // Both ends of the window count as inside: with a window of 10 to 20, an x of exactly 20 still
  // has weight.
  if (worldX < minX || worldX > maxX) return 0;
  return std::max(0.0f, data->weight);
}

const std::vector<engine::AssetRef<TerrainSettings>>* EnemyPlacement::WeightedSpawn::spawnTerrains() const {
  return data ? &data->spawnTerrains : nullptr;
}

std::vector<EnemyPlacement::WeightedSpawn> EnemyPlacement::BuildEntries(const MapGenerationConfig* cfg) {
  std::vector<WeightedSpawn> out;
  if (!cfg) return out;
  const auto& s = cfg->taskGeneratorSettings;
  for (const auto& ref : s.enemies) {
    const Enemies::EnemyData* type = ref.get();
    if (!type) continue;
    WeightedSpawn e;
    e.data = type;
    e.minX = type->minX + s.enemySpawnXOffset;
    e.maxX = type->maxX + s.enemySpawnXOffset;
    out.push_back(e);
  }
  return out;
}

namespace {

// A type that names no bands is unrestricted. One that names only bands this map lacks gets an
// empty list with unrestricted false, which TaskAllowed refuses.
ProceduralTaskGenerator::BandList BandsOf(const ProceduralTaskGenerator& gen, const Enemies::EnemyData& type) {
  ProceduralTaskGenerator::BandList list;
  list.unrestricted = type.spawnTerrains.empty();
  for (const auto& ref : type.spawnTerrains) {
    for (const TerrainSettings* band : {gen.bottomTerrain, gen.middleTerrain, gen.topTerrain}) {
      if (!band || band->name != ref.name()) continue;
      bool held = false;
      // A band named twice is held once; a repeat would otherwise get two chances when a spot is
      // drawn among the bands.
      for (int i = 0; i < list.count; ++i) held = held || list.bands[i] == band;
      if (!held && list.count < 3) list.bands[list.count++] = band;
    }
  }
  return list;
}

bool Holds(const ProceduralTaskGenerator::BandList& list, const TerrainSettings* band) {
  for (int i = 0; i < list.count; ++i)
    if (list.bands[i] == band) return true;
  return false;
}

}  // namespace

GameObject* EnemyPlacement::TrySpawn(ProceduralTaskGenerator& gen, const std::vector<WeightedSpawn>& entries,
                                     float localMinX, float localMaxX, GameObject* parent) {
  if (entries.empty()) return nullptr;
  const float x = engine::Random::Range(localMinX, localMaxX);
  const float worldX = gen.gameObject()->position().x + x;

  std::vector<float> weights;
  weights.reserve(entries.size());
  for (const auto& e : entries) {
    const bool allowed = e.data && gen.TaskAllowed(BandsOf(gen, *e.data));
    // Refused types keep a weight of 0 instead of being skipped, so the picked index still fits
    // entries.
    weights.push_back(allowed ? e.GetWeight(worldX) : 0.0f);
  }
  const int pick = ProceduralTaskGenerator::PickIndex(weights);
  if (pick < 0) return nullptr;
  const WeightedSpawn& entry = entries[static_cast<size_t>(pick)];
  if (!entry.data) return nullptr;
  const engine::Prefab* prefab = entry.data->Prefab();
  if (!prefab) return nullptr;

  const ProceduralTaskGenerator::BandList bands = BandsOf(gen, *entry.data);
  Vec2 pos;
  if (!gen.TryGetTerrainSpot(x, bands, pos)) return nullptr;
  engine::Tilemap* map = gen.terrainMap.get();

  bool good = false;
  for (int check = 0; check < SpotChecks; ++check) {
    // The first check tests the spot already found; later ones change only the height. The x must
    // stay, because the type was picked for its window at that x.
    if (check > 0) pos = gen.RandomPositionAtX(x);
    const TerrainSettings* s = gen.GetTerrainAt(pos);
    // A random height can land on any band or on none, so membership is tested again for each
    // candidate.
    const bool inBand = s && (bands.unrestricted || Holds(bands, s));
    if (inBand && map && !gen.HasBlockingCollider(pos) && !gen.IsBlockedAhead(pos) &&
        gen.ValidateTerrainRules(s, map->WorldToCell(pos))) {
      good = true;
      break;
    }
  }
  if (!good) return nullptr;

  GameObject* obj = Harrowick::Utilities::Pooling::PoolManager::Get(*prefab);
  if (!obj) return nullptr;
  obj->SetParent(parent, false);
  obj->setPosition(pos);
  obj->setLocalRotation(0);
  // The level comes from where it stands, so the spawn runs after the move.
  if (auto* enemy = obj->GetComponent<Enemies::Enemy>()) enemy->InitForSpawn();
  return obj;
}

}  // namespace Dunmarrow::MapGeneration
