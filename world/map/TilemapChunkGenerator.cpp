/*
 * Paints a segment in fixed phases: BeginSegment reseeds the generator and works out all column
 * depths, PaintColumn writes the terrain, PlaceDecorForColumn grows decorations, and EndSegment
 * keeps the last depths for the next segment. The whole terrain must be down before the first
 * decoration, because the shape rules look into neighbouring columns. Depths, buffers and
 * generator are members shared by these phases, so one segment has to finish before another begins
 * on the same painter. The order of random draws is part of the result: adding or removing one
 * changes what follows in that segment.
 */
#include "world/map/TilemapChunkGenerator.h"

#include <algorithm>
#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/Tilemap.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/map/ITerrainReferenceReceiver.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TerrainSettings.h"
#include "world/map/TerrainShapeRules.h"

namespace Dunmarrow::MapGeneration {

using engine::GameObject;
using engine::Tilemap;
using engine::Vec2i;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

// Shared by all painters. While it is empty, seeds come from the system.
std::optional<engine::Rng>& SeededSource() {
  static std::optional<engine::Rng> source;
  return source;
}

uint32_t UnpredictableSeed() {
  // Each call advances the source, so successive segments get different seeds in a repeatable
  // order.
  if (auto& source = SeededSource()) return source->NextU32();
  static std::random_device device;
  static uint32_t counter = 0;
  // The counter keeps two segments painted in the same instant apart.
  return device() ^ (++counter * 0x9e3779b9u);
}

}  // namespace

void TilemapChunkGenerator::SeedUnpredictableSeeds(uint32_t seed) { SeededSource().emplace(seed); }

namespace {

// Least and greatest of a depth range, never negative and never the wrong way round.
void SaneRange(Vec2i r, int& lo, int& hi) {
  // (6, 2) becomes 2..6 and (-3, 4) becomes 0..4.
  lo = std::max(0, std::min(r.x, r.y));
  hi = std::max(0, std::max(r.x, r.y));
}

}  // namespace

void TilemapChunkGenerator::Awake() {
  // The recipe comes first, because AssignTilemaps passes on the maps and bands it fills in.
  ApplyConfig(MapGenerationConfig::current);
  ITerrainReferenceReceiver* placer = nullptr;
  for (auto& c : gameObject()->components())
    if ((placer = dynamic_cast<ITerrainReferenceReceiver*>(c.get()))) break;
  AssignTilemaps(placer);
  MakeRng();
  // -1 marks that there is no earlier segment to continue, so BeginSegment draws the starting
  // depth.
  prevSandDepth_ = -1;
  prevGrassDepth_ = -1;
}

void TilemapChunkGenerator::ApplyConfig(const MapGenerationConfig* cfg) {
  if (!cfg) return;
  const auto& t = cfg->tilemapChunkSettings;
  // Maps that are already set win over the recipe; bands and numbers are always overwritten by it.
  if (!terrainMap) terrainMap = t.terrainMap.get();
  if (!decorMap) decorMap = t.decorMap.get();
  bottomTerrain = t.bottomTerrain.get();
  middleTerrain = t.middleTerrain.get();
  topTerrain = t.topTerrain.get();
  minAreaWidth = t.minAreaWidth;
  edgeWaviness = t.edgeWaviness;
  sandDepthRange = t.middleDepthRange;
  grassDepthRange = t.topDepthRange;
  seed = t.seed;
  randomizeSeed = t.randomizeSeed;
}

void TilemapChunkGenerator::AssignTilemaps(ITerrainReferenceReceiver* generator) {
  if (generator) generator->SetTilemapReferences(terrainMap.get(), bottomTerrain, middleTerrain, topTerrain);
}

void TilemapChunkGenerator::MakeRng() {
  // BeginSegment comes through here each time, so with a fixed seed every segment replays the same
  // sequence of draws. Segments can still differ through the depths carried over.
  rng_.InitState(randomizeSeed ? UnpredictableSeed() : static_cast<uint32_t>(seed));
  hasRng_ = true;
}

int TilemapChunkGenerator::RandomRange(int minInclusive, int maxExclusive) {
  if (!hasRng_) MakeRng();
  return rng_.Range(minInclusive, maxExclusive);
}

float TilemapChunkGenerator::RandomRangeFloat(float minInclusive, float maxInclusive) {
  if (!hasRng_) MakeRng();
  // The upper 24 bits fit a float exactly, so the largest u is 16777215/16777216 and never rounds
  // up to 1.
  float u = static_cast<float>(rng_.NextU32() >> 8) * (1.0f / 16777216.0f);  // [0, 1)
  return minInclusive + (maxInclusive - minInclusive) * u;
}

const TerrainSettings* TilemapChunkGenerator::SettingsOf(TerrainArea area) const {
  switch (area) {
    case TerrainArea::Bottom: return bottomTerrain;
    case TerrainArea::Middle: return middleTerrain;
    case TerrainArea::Top: return topTerrain;
  }
  return nullptr;
}

const engine::TileBase* TilemapChunkGenerator::TileOf(TerrainArea area) const {
  const TerrainSettings* s = SettingsOf(area);
  return s ? s->Tile() : nullptr;
}

const engine::TileBase* TilemapChunkGenerator::BottomTile() const { return TileOf(TerrainArea::Bottom); }
const engine::TileBase* TilemapChunkGenerator::MiddleTile() const { return TileOf(TerrainArea::Middle); }
const engine::TileBase* TilemapChunkGenerator::TopTile() const { return TileOf(TerrainArea::Top); }

void TilemapChunkGenerator::BeginSegment(Vec2i segmentSize) {
  MakeRng();
  // Only the lookup is emptied; objects of the previous segment stay under their parent.
  decorLookup_.clear();
  int W = std::max(0, segmentSize.x), H = std::max(0, segmentSize.y);
  int sandMin, sandMax, grassMin, grassMax;
  SaneRange(sandDepthRange, sandMin, sandMax);
  SaneRange(grassDepthRange, grassMin, grassMax);
  // A group narrower than one column would never advance the walk.
  int width = minAreaWidth;
  if (width < 1) {
    if (!warnedWidth_)
      engine::Log::Warning("TilemapChunkGenerator: minAreaWidth {} is below 1; painting one column per step", width);
    warnedWidth_ = true;
    width = 1;
  }
  int w = std::max(0, edgeWaviness);

  // A carried depth is taken as it is, without a draw and without clamping to the current range,
  // so the first group meets the previous segment at the same height.
  int s = prevSandDepth_ >= 0 ? prevSandDepth_ : RandomRange(sandMin, sandMax + 1);
  int g = prevGrassDepth_ >= 0 ? prevGrassDepth_ : RandomRange(grassMin, grassMax + 1);
  sand_.assign(static_cast<size_t>(W), 0);
  grass_.assign(static_cast<size_t>(W), 0);
  for (int i = 0; i < W;) {
    // The last group is cut off at the segment's end: 5 columns at width 2 make groups of 2, 2 and
    // 1.
    for (int k = 0; k < width && i < W; ++k, ++i) {
      sand_[static_cast<size_t>(i)] = s;
      grass_[static_cast<size_t>(i)] = g;
    }
    // A waviness of 1 gives a step of -1, 0 or 1.
    int ds = RandomRange(-w, w + 1);
    int dg = RandomRange(-w, w + 1);
    s = std::clamp(s + ds, sandMin, sandMax);
    int g2 = std::clamp(g + dg, grassMin, grassMax);
    // The middle band has precedence when both do not fit. With H = 8, s = 5, g2 = 4 and a range
    // of 2..6, the top band shrinks to 3. The minimum still holds: at H = 6 it stays 2, and
    // PaintColumn drops the row that sticks out.
    g = s + g2 <= H ? g2 : std::clamp(H - s, grassMin, grassMax);
  }
  columnBuffer_.assign(static_cast<size_t>(H), nullptr);
}

int TilemapChunkGenerator::WaterDepth(int height, int i) const {
  return std::max(0, height - sand_[static_cast<size_t>(i)] - grass_[static_cast<size_t>(i)]);
}

void TilemapChunkGenerator::PaintColumn(Vec2i offset, int height, int i) {
  Tilemap* map = terrainMap.get();
  if (!map) return;
  int water = WaterDepth(height, i);
  int sand = sand_[static_cast<size_t>(i)], grass = grass_[static_cast<size_t>(i)];
  const engine::TileBase *bottom = BottomTile(), *middle = MiddleTile(), *top = TopTile();
  // Rows count from the bottom. Height 10 with sand 3 and grass 4 leaves water 3: rows 0-2 are
  // bottom, 3-5 middle and 6-9 top.
  for (int r = 0; r < height; ++r) {
    const engine::TileBase* t = nullptr;
    if (r < water) {
      t = bottom;
    } else if (r < water + sand) {
      t = middle;
    } else if (r < water + sand + grass) {
      t = top;
    }
    // The column is written whole, so a band without a tile puts nullptr in its rows.
    columnBuffer_[static_cast<size_t>(r)] = t;
  }
  map->SetColumn(offset.x + i, offset.y, columnBuffer_);
}

void TilemapChunkGenerator::EndSegment() {
  // A segment of no width leaves the carried depths untouched.
  if (sand_.empty()) return;
  prevSandDepth_ = sand_.back();
  prevGrassDepth_ = grass_.back();
}

engine::Routine TilemapChunkGenerator::GenerateSegmentAsync(Vec2i offset, Vec2i segmentSize, GameObject* decorParent,
                                                            int columnsPerYield) {
  // The routine may run on another component's host: stop if the painter goes away meanwhile.
  engine::Ref<TilemapChunkGenerator> self(this);
  // Held as a reference and read again for each column, since the parent may go away during a
  // pause.
  engine::Ref<GameObject> parent(decorParent);
  int step = std::max(1, columnsPerYield);
  int W = std::max(0, segmentSize.x), H = std::max(0, segmentSize.y);
  if (!terrainMap) engine::Log::Warning("TilemapChunkGenerator: no terrain map; the segment at {} stays bare", offset.x);
  BeginSegment(segmentSize);
  int done = 0;
  for (int i = 0; i < W; ++i) {
    PaintColumn(offset, H, i);
    if (++done >= step) {
      done = 0;
      co_await engine::WaitForNextFrame{};
      // Nothing of the painter may be touched after this point, not even to store the depths.
      if (!self) co_return;
    }
  }
  done = 0;
  for (int i = 0; i < W; ++i) {
    PlaceDecorForColumn(offset.x + i, offset.y, WaterDepth(H, i), sand_[static_cast<size_t>(i)],
                        grass_[static_cast<size_t>(i)], parent.get());
    if (++done >= step) {
      done = 0;
      co_await engine::WaitForNextFrame{};
      if (!self) co_return;
    }
  }
  EndSegment();
}

// Draws in the same order as the paused version, so equal seeds and carried depths give the same
// segment, provided nothing else draws during the pauses.
void TilemapChunkGenerator::GenerateSegment(Vec2i offset, Vec2i segmentSize, GameObject* decorParent) {
  int W = std::max(0, segmentSize.x), H = std::max(0, segmentSize.y);
  if (!terrainMap) engine::Log::Warning("TilemapChunkGenerator: no terrain map; the segment at {} stays bare", offset.x);
  BeginSegment(segmentSize);
  for (int i = 0; i < W; ++i) PaintColumn(offset, H, i);
  for (int i = 0; i < W; ++i)
    PlaceDecorForColumn(offset.x + i, offset.y, WaterDepth(H, i), sand_[static_cast<size_t>(i)],
                        grass_[static_cast<size_t>(i)], decorParent);
  EndSegment();
}

void TilemapChunkGenerator::PlaceDecorForColumn(int worldX, int offsetY, int waterDepth, int sandDepth,
                                                int grassDepth, GameObject* decorParent) {
  Tilemap* decor = decorMap.get();
  Tilemap* terrain = terrainMap.get();
  if (!decor && !decorParent) return;
  // Decoration spots and their shape rules are read off the terrain.
  if (!terrain) return;
  int total = waterDepth + sandDepth + grassDepth;
  if (total <= 0) return;
  for (int i = 0; i < total; ++i) {
    Vec2i c{worldX, offsetY + i};
    TerrainArea area = i < waterDepth ? TerrainArea::Bottom
                       : i < waterDepth + sandDepth ? TerrainArea::Middle
                                                    : TerrainArea::Top;
    const engine::TileBase* T = TileOf(area);
    const TerrainSettings* S = SettingsOf(area);
    if (!S) continue;
    // Rows the top band lost at the segment's upper edge hold no terrain: nothing grows there.
    if (T && terrain->GetTile(c) != T) continue;
    float cx = terrain->CellToWorld(c).x;
    // Drawn before the band's list is looked at, so an empty list uses up a draw too. A density of
    // 0.25 stops a cell at u = 0.3 and lets 0.2 through; a density of 1 stops none.
    float u = RandomRangeFloat(0, 1);
    if (u > S->decor.density) continue;
    const auto& list = S->decor.decor;
    if (list.empty()) continue;
    eligible_.clear();
    float sum = 0;
    for (const DecorEntry& e : list) {
      // GetWeight decides only whether the entry takes part at this x. The sum and the pick below
      // both use config.weight and must stay on the same value.
      if (!(e.GetWeight(cx) > 0)) continue;
      const DecorConfig& k = e.config;
      bool fits = k.borderOnly ? TerrainShapeRules::IsBorderCell(*terrain, c, T, k.Offsets())
                               : !TerrainShapeRules::IsBufferedEdge(*terrain, c, T, k.topBuffer, k.bottomBuffer,
                                                                    k.sideBuffer);
      if (!fits) continue;
      eligible_.push_back(&e);
      sum += k.weight;
    }
    if (!(sum > 0)) continue;
    float r = RandomRangeFloat(0, sum);
    const DecorEntry* chosen = nullptr;
    // Weighted pick: with weights 1 and 3, r lies in 0..4. An r of 0.5 drops to -0.5 at the first
    // entry and picks it; 2.5 leaves 1.5 and picks the second.
    for (const DecorEntry* e : eligible_) {
      r -= e->config.weight;
      if (r <= 0) {
        chosen = e;
        break;
      }
    }
    // Rounding can leave r slightly above 0 after the last entry; the cell then stays bare.
    if (!chosen) continue;

    // Objects only under a parent: the segment's root is what returns them to their pools.
    const engine::Prefab* prefab = chosen->Prefab();
    if (prefab && decorParent) {
      if (GameObject* obj = PoolManager::Get(*prefab)) {
        obj->SetParent(decorParent, false);
        // Placed after parenting, so the cell's centre decides where the object ends up.
        obj->setPosition(terrain->GetCellCenterWorld(c));
        obj->setLocalRotation(0);
        decorLookup_[c] = obj;
        if (chosen->randomFlipX) {
          float f = RandomRangeFloat(0, 1);
          // Set both ways: a pooled instance may come back mirrored from its last use.
          if (auto* sr = obj->GetComponentInChildren<engine::SpriteRenderer>(true)) sr->flipX = f < 0.5f;
        }
      }
    }
    const engine::TileBase* tile = chosen->tile.get();
    // An entry with both a prefab and a tile places both, and each draws its own flip.
    if (tile && decor) {
      decor->SetTile(c, tile);
      if (chosen->randomFlipX) {
        decor->SetTileFlags(c, engine::TileFlags::None);
        float f = RandomRangeFloat(0, 1);
        decor->SetTransform(c, f < 0.5f ? engine::CellTransform::MirrorX() : engine::CellTransform::Identity());
      }
    }
  }
}

void TilemapChunkGenerator::ClearSegment(Vec2i offset, Vec2i segmentSize) {
  int W = std::max(0, segmentSize.x), H = std::max(0, segmentSize.y);
  // A separate buffer, because clearing may happen while GenerateSegmentAsync is paused. Resizing
  // columnBuffer_ to another height would upset the columns still to be painted.
  clearColumnBuffer_.assign(static_cast<size_t>(H), nullptr);
  if (Tilemap* map = terrainMap.get())
    for (int x = offset.x; x < offset.x + W; ++x) map->SetColumn(x, offset.y, clearColumnBuffer_);
  if (Tilemap* map = decorMap.get()) {
    for (int x = offset.x; x < offset.x + W; ++x) {
      map->SetColumn(x, offset.y, clearColumnBuffer_);
      // Placing a decoration sets a transform only when randomFlipX is on, so a leftover mirror
      // could show on a later tile.
      for (int y = offset.y; y < offset.y + H; ++y) map->SetTransform({x, y}, engine::CellTransform::Identity());
    }
  }
}

void TilemapChunkGenerator::ClearDecorAtPosition(engine::Vec2 pos) {
  Vec2i c;
  // Decoration objects can exist without a decoration map, so the terrain map serves to find the
  // cell instead.
  if (Tilemap* map = decorMap.get()) {
    c = map->WorldToCell(pos);
    map->SetTile(c, nullptr);
    map->SetTransform(c, engine::CellTransform::Identity());
  } else if (Tilemap* map = terrainMap.get()) {
    c = map->WorldToCell(pos);
  } else {
    return;
  }
  // The lookup knows only the latest segment. For older ones the tile goes but the object stays.
  auto it = decorLookup_.find(c);
  if (it == decorLookup_.end()) return;
  // The object may already be gone; its entry is erased either way.
  if (GameObject* obj = it->second.get()) PoolManager::Release(obj);
  decorLookup_.erase(it);
}

// The carried depths survive, so the next segment goes on with the walk over empty maps.
void TilemapChunkGenerator::ClearMaps() {
  if (Tilemap* map = terrainMap.get()) map->ClearAllTiles();
  if (Tilemap* map = decorMap.get()) map->ClearAllTiles();
}

void TilemapChunkGenerator::Clear() {
  ClearMaps();
  prevSandDepth_ = -1;
  prevGrassDepth_ = -1;
}

}  // namespace Dunmarrow::MapGeneration
