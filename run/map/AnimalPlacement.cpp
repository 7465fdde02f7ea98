/*
 * Turns a map's creature list into usable entries, then places the animals of one segment from a
 * random stream of its own. BuildEntries filters and clamps the list once; after that CountFor
 * draws how many animals an entry gets, and TrySpawn looks for a spot before it takes anything
 * from the pool. One object has to serve the whole segment, because it remembers where its animals
 * stand, and it has to run after the tasks, whose recorded positions it reads.
 */
#include "run/map/AnimalPlacement.h"
#include "run/ambient/AmbientCreatures.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/map/AmbientCreatureData.h"
#include "run/ambient/AnimalDecorationController.h"
#include "world/map/MapGenerationConfig.h"
#include "run/map/ProceduralTaskGenerator.h"
#include "world/map/TerrainSettings.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::MapGeneration {

using engine::GameObject;
using engine::Vec2;

namespace {

// A copy of the shared source gives the next value it would draw, without drawing it; mixed
// with the segment's start so every segment gets a stream of its own.
uint32_t SegmentSeed(float localMinX) {
  engine::Rng peek = engine::Random::shared();
  uint32_t h = peek.NextU32() ^ (std::bit_cast<uint32_t>(localMinX) * 0x9e3779b9u);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  // A hash of 0 is replaced by 1, so the stream never starts from a zero seed.
  return h ? h : 1u;
}

bool NearAny(Vec2 pos, const std::vector<Vec2>& others, float distance) {
  for (Vec2 o : others)
    if (Vec2::Distance(o, pos) < distance) return true;
  return false;
}

}  // namespace

std::vector<AnimalPlacement::Entry> AnimalPlacement::BuildEntries(const MapGenerationConfig* cfg) {
  std::vector<Entry> out;
  if (!cfg) return out;
  for (const auto& e : cfg->ambientCreatures) {
    const NPC::AmbientCreatureData* creature = e.creature.get();
    if (!creature || creature->kind == "follower") {
      engine::Log::Warning("Map \"{}\": the ambient creature \"{}\" is {}; no such animals are placed.", cfg->name,
                           e.creature.name(), creature ? "a follower" : "not in content/Ambient");
      continue;
    }
    const TerrainSettings* band = e.band.get();
    // Bands are compared by pointer: the entry must refer to the very band object this map uses,
    // not just to a similar one.
    if (!band || (band != cfg->BottomTerrain() && band != cfg->MiddleTerrain() && band != cfg->TopTerrain())) {
      engine::Log::Warning("Map \"{}\": the ambient creature \"{}\" names the band \"{}\", which is not one of "
                           "this map's bands; no such animals are placed.",
                           cfg->name, e.creature.name(), e.band.name());
      continue;
    }
    Entry entry;
    entry.creature = creature;
    entry.band = band;
    // A broken count must not flood the segment.
    entry.least = std::clamp(e.perSegment.x, 0, MapGenerationConfig::MaxCreaturesPerSegment);
    // The clamped lower count is the floor here, so a reversed pair such as 3 and 1 becomes 3 to 3
    // (under a cap of at least 3) and the range never turns inside out.
    entry.most = std::clamp(e.perSegment.y, entry.least, MapGenerationConfig::MaxCreaturesPerSegment);
    entry.nearTasks = e.nearTasks;
    // Infinite, NaN and negative distances all become 0.
    entry.nearDistance = std::isfinite(e.nearDistance) ? std::max(0.0f, e.nearDistance) : 0.0f;
    out.push_back(std::move(entry));
  }
  return out;
}

AnimalPlacement::AnimalPlacement(float localMinX) : rng_(SegmentSeed(localMinX)) {}

// The integer range leaves out its upper end, hence the + 1: counts of 1 to 3 call Range(1, 4) and
// give 1, 2 or 3.
int AnimalPlacement::CountFor(const Entry& entry) { return rng_.Range(entry.least, entry.most + 1); }

bool AnimalPlacement::FindSpot(Tasks::ProceduralTaskGenerator& gen, const Entry& entry, float localMinX,
                               float localMaxX, Vec2& pos) {
  const float ownX = gen.gameObject()->position().x;
  // Tasks and meetings of this segment still standing: animals keep off them.
  taskSpots_.clear();
  anchors_.clear();
  for (const auto& p : gen.ScratchPlaced()) {
    GameObject* obj = p.object.get();
    if (!obj || !obj->activeInHierarchy()) continue;
    taskSpots_.push_back(p.pos);
    const Tasks::BaseTask* task = p.task.get();
    if (!entry.nearTasks.empty() && task && task->taskData &&
        std::find(entry.nearTasks.begin(), entry.nearTasks.end(), task->taskData->name) != entry.nearTasks.end())
      anchors_.push_back(p.pos);
  }
  if (!entry.nearTasks.empty() && anchors_.empty()) return false;  // nothing here to stay beside

  // Animals stay at least 1 unit apart even when the task distance is smaller.
  const float apart = std::max(gen.minTaskDistance, 1.0f);
  for (int attempt = 0; attempt < SpotsPerAnimal; ++attempt) {
    float x;
    Vec2 anchor{};
    if (anchors_.empty()) {
      x = rng_.Range(localMinX, localMaxX);
    } else {
      anchor = anchors_[static_cast<size_t>(rng_.Range(0, static_cast<int>(anchors_.size())))];
      // Anchors are world positions while x is local to the generator. With the generator at 100,
      // an anchor at 112 and a draw of -2, x is 10; in a segment from 0 to 8 it is clamped to 8,
      // and the next check drops it.
      x = std::clamp(anchor.x - ownX + rng_.Range(-entry.nearDistance, entry.nearDistance), localMinX, localMaxX);
    }
    if (!(x < localMaxX)) continue;  // the segment owns the half-open range
    gen.ValidCellsInColumn(x, entry.band, cells_);
    if (cells_.empty()) continue;
    const Vec2 p = cells_[static_cast<size_t>(rng_.Range(0, static_cast<int>(cells_.size())))];
    // Only x was held near the anchor so far. With a distance of 3, a cell 2 across and 3 up is
    // about 3.6 away and is refused.
    if (!anchors_.empty() && Vec2::Distance(p, anchor) > entry.nearDistance) continue;
    if (NearAny(p, taskSpots_, apart) || NearAny(p, animals_, apart)) continue;
    if (gen.HasBlockingCollider(p) || gen.IsBlockedAhead(p)) continue;
    pos = p;
    return true;
  }
  return false;
}

GameObject* AnimalPlacement::TrySpawn(Tasks::ProceduralTaskGenerator& gen, const Entry& entry, float localMinX,
                                      float localMaxX, GameObject* parent) {
  if (!entry.creature || !entry.band) return nullptr;
  const engine::Prefab* prefab = NPC::AmbientCreatures::Template(*entry.creature);
  if (!prefab) return nullptr;
  Vec2 pos;
  if (!FindSpot(gen, entry, localMinX, localMaxX, pos)) return nullptr;

  // The spot is settled before the pool is asked, so a failed search leaves no object to hand
  // back.
  GameObject* obj = Harrowick::Utilities::Pooling::PoolManager::Get(*prefab);
  if (!obj) return nullptr;
  obj->SetParent(parent, false);
  obj->setPosition(pos);
  obj->setLocalRotation(0);
  // Re-anchored here on the next frame (its deferred reset); from now on it draws from its own stream.
  if (auto* animal = obj->GetComponent<NPC::AnimalDecorationController>()) animal->UseOwnRandom(rng_.NextU32());
  animals_.push_back(pos);
  return obj;
}

}  // namespace Dunmarrow::MapGeneration
