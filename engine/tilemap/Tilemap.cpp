/*
 * Stores the cells in hashed chunks and tracks what changed in them. SetTile and SetTilesBlock go
 * through Write, which finds or makes the chunk, keeps the counts and bounds, and marks the cell
 * and those neighbours that depend on it dirty; GetFrames later resolves a dirty cell and caches
 * the answer. Edits stamp their chunk from one growing counter, so a reader can compare stamps
 * instead of cells. Lookups share a one-entry chunk cache, which must be reset whenever its chunk
 * is freed.
 */
#include "engine/tilemap/Tilemap.h"

#include <cmath>

#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/TileFrames.h"

namespace engine {

namespace {
constexpr int kMask = Tilemap::kChunkSize - 1;

// Floors instead of truncating, so -0.5 at size 1 lands in cell -1, not 0. A zero or non-finite
// size counts as 1, which keeps the division meaningful.
int FloorCell(float v, float size) {
  float s = size != 0 && std::isfinite(size) ? size : 1.0f;
  double c = std::floor(static_cast<double>(v) / s);
  return Mathf::SaturateToInt(c);
}
}  // namespace

Tilemap::Tilemap() = default;
Tilemap::~Tilemap() = default;

Vec2i Tilemap::LocalToCell(Vec2 local) const { return {FloorCell(local.x, cellSize.x), FloorCell(local.y, cellSize.y)}; }

Vec2 Tilemap::CellToLocal(Vec2i cell) const {
  return {static_cast<float>(cell.x) * cellSize.x, static_cast<float>(cell.y) * cellSize.y};
}

Vec2i Tilemap::WorldToCell(Vec2 world) const {
  return LocalToCell(gameObject() ? gameObject()->InverseTransformPoint(world) : world);
}

Vec2 Tilemap::CellToWorld(Vec2i cell) const {
  Vec2 local = CellToLocal(cell);
  return gameObject() ? gameObject()->TransformPoint(local) : local;
}

Vec2 Tilemap::GetCellCenterWorld(Vec2i cell) const {
  Vec2 local = CellToLocal(cell) + Vec2{cellSize.x * 0.5f, cellSize.y * 0.5f};
  return gameObject() ? gameObject()->TransformPoint(local) : local;
}

const Tilemap::Chunk* Tilemap::FindChunk(int cx, int cy) const {
  uint64_t key = Key(cx, cy);
  // Cells visited in a row mostly share a chunk, so the last one found skips the hash lookup. A
  // miss is not remembered.
  if (lastChunk_ && key == lastKey_) return lastChunk_;
  auto it = chunks_.find(key);
  if (it == chunks_.end()) return nullptr;
  lastKey_ = key;
  lastChunk_ = it->second.get();
  return lastChunk_;
}

const Tilemap::Cell* Tilemap::FindCell(Vec2i cell) const {
  const Chunk* ch = FindChunk(cell.x >> kChunkBits, cell.y >> kChunkBits);
  // Shift and mask hold below zero too: x = -1 gives chunk -1, column 15.
  return ch ? &ch->cells[((cell.y & kMask) << kChunkBits) | (cell.x & kMask)] : nullptr;
}

const TileBase* Tilemap::GetTile(Vec2i cell) const {
  const Cell* c = FindCell(cell);
  return c ? c->tile : nullptr;
}

void Tilemap::MarkNeighboursDirty(Vec2i cell) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      Cell* n = FindCell({cell.x + dx, cell.y + dy});
      // Only marked here; resolving waits for GetFrames, so writing a block does not resolve a
      // cell again for each neighbour written.
      if (n && n->tile && n->tile->DependsOnNeighbours()) n->dirty = true;
    }
}

void Tilemap::Write(Vec2i cell, const TileBase* tile) {
  int cx = cell.x >> kChunkBits, cy = cell.y >> kChunkBits;
  Chunk* ch = FindChunk(cx, cy);
  if (!ch) {
    if (!tile) return;  // already empty
    auto made = std::make_unique<Chunk>();
    ch = made.get();
    chunks_.emplace(Key(cx, cy), std::move(made));
    lastKey_ = Key(cx, cy);
    lastChunk_ = ch;
  }
  Cell& c = ch->cells[((cell.y & kMask) << kChunkBits) | (cell.x & kMask)];
  Stamp(ch);
  if (c.tile == tile) {
    // Same tile again: flags and transform start over, the picture stays.
    if (tile) {
      c.flags = tile->flags;
      c.transform = {};
    }
    return;
  }
  if (!c.tile) {
    ++ch->count;
    ++tileCount_;
  }
  if (!tile) {
    --ch->count;
    --tileCount_;
  }
  c.tile = tile;
  c.frames = nullptr;
  c.dirty = true;
  c.flags = tile ? tile->flags : TileFlags::None;
  c.transform = {};
  if (tile) bounds_.Encapsulate(cell);
  if (ch->count == 0) {
    // Keep memory bounded on an endless strip: drop chunks that became empty.
    chunks_.erase(Key(cx, cy));
    // The cached pointer may be the chunk just erased, and the neighbour lookups below would
    // follow it.
    lastChunk_ = nullptr;
    // The erased chunk now reads as stamp 0; the counter must still move, or stampCount would hide
    // the change.
    ++stamps_;
  }
  MarkNeighboursDirty(cell);
}

void Tilemap::SetTile(Vec2i cell, const TileBase* tile) {
  Write(cell, tile);
  ++version_;
}

void Tilemap::SetTilesBlock(const CellBounds& block, std::span<const TileBase* const> tiles) {
  if (block.empty()) return;
  size_t i = 0;
  for (int y = block.yMin; y < block.yMax(); ++y)
    for (int x = block.xMin; x < block.xMax(); ++x, ++i) Write({x, y}, i < tiles.size() ? tiles[i] : nullptr);
  ++version_;
}

void Tilemap::ClearAllTiles() {
  // The counter goes on instead of restarting, so a chunk made later cannot repeat an old stamp.
  if (!chunks_.empty()) ++stamps_;
  chunks_.clear();
  lastChunk_ = nullptr;
  bounds_ = {};
  tileCount_ = 0;
  ++version_;
}

TileFlags Tilemap::GetTileFlags(Vec2i cell) const {
  const Cell* c = FindCell(cell);
  return c && c->tile ? c->flags : TileFlags::None;
}

void Tilemap::SetTileFlags(Vec2i cell, TileFlags flags) {
  Cell* c = FindCell(cell);
  if (!c || !c->tile) return;
  c->flags = flags;
  Stamp(FindChunk(cell.x >> kChunkBits, cell.y >> kChunkBits));
  ++version_;
}

void Tilemap::AddTileFlags(Vec2i cell, TileFlags flags) { SetTileFlags(cell, GetTileFlags(cell) | flags); }

void Tilemap::RemoveTileFlags(Vec2i cell, TileFlags flags) { SetTileFlags(cell, GetTileFlags(cell) & ~flags); }

CellTransform Tilemap::GetTransform(Vec2i cell) const {
  const Cell* c = FindCell(cell);
  return c && c->tile ? c->transform : CellTransform{};
}

void Tilemap::SetTransform(Vec2i cell, CellTransform transform) {
  Cell* c = FindCell(cell);
  if (!c || !c->tile || HasFlag(c->flags, TileFlags::LockTransform)) return;
  c->transform = transform;
  Stamp(FindChunk(cell.x >> kChunkBits, cell.y >> kChunkBits));
  ++version_;
}

void Tilemap::CompressBounds() {
  CellBounds b;
  for (auto& [key, ch] : chunks_) {
    // Undoes Key; the 32-bit signed cast brings negative coordinates back.
    int cx = static_cast<int>(static_cast<int32_t>(key >> 32));
    int cy = static_cast<int>(static_cast<int32_t>(key & 0xffffffffu));
    // Index 35 is column 3, row 2; in chunk column -1 its x is -16 | 3 = -13.
    for (int i = 0; i < kChunkSize * kChunkSize; ++i)
      if (ch->cells[i].tile) b.Encapsulate({(cx << kChunkBits) | (i & kMask), (cy << kChunkBits) | (i >> kChunkBits)});
  }
  bounds_ = b;
}

const TileFrames* Tilemap::GetFrames(Vec2i cell) const {
  const Cell* c = FindCell(cell);
  if (!c || !c->tile) return nullptr;
  if (c->dirty) {
    // A nullptr answer is cached as well, so a tile that shows nothing is not asked on every call.
    c->frames = c->tile->Resolve(*this, cell);
    c->dirty = false;
  }
  return c->frames;
}

const Sprite* Tilemap::GetSprite(Vec2i cell, float time) const {
  const TileFrames* f = GetFrames(cell);
  return f ? f->FrameAt(time) : nullptr;
}

void Tilemap::RefreshTile(Vec2i cell) {
  if (Cell* c = FindCell(cell)) {
    c->dirty = true;
    // The new stamp tells readers that the picture may differ; version_ stays, as no tile, flag or
    // transform changed.
    Stamp(FindChunk(cell.x >> kChunkBits, cell.y >> kChunkBits));
  }
}

void Tilemap::RefreshAllTiles() {
  for (auto& [key, ch] : chunks_) {
    for (auto& c : ch->cells) c.dirty = true;
    Stamp(ch.get());
  }
}

}  // namespace engine
