#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tilemap/CellBounds.h"
#include "engine/tilemap/CellTransform.h"
#include "engine/tilemap/TileFlags.h"

namespace engine {

class Sprite;
class TileBase;
class TileFrames;

// A grid of cells on its object: cell (0, 0) has its lower-left corner at the object's
// position, x to the right, y up, `cellSize` world units per cell. Each cell holds a tile
// asset (or nothing), flags and a mirror transform. Storage is sparse, in 16 x 16 chunks, so
// an endless strip costs only the cells in use. Pure data: TilemapRenderer draws it.
class Tilemap : public Component {
 public:
  static constexpr int kChunkBits = 4;
  static constexpr int kChunkSize = 1 << kChunkBits;

  Vec2 cellSize{1, 1};
  // Where a tile's sprite pivot sits in its cell (0..1 from the lower-left corner).
  Vec2 tileAnchor{0.5f, 0.5f};
  Color color = Color::White();

  Tilemap();
  ~Tilemap() override;

  // --- conversions (through the object's transform) ---
  Vec2i WorldToCell(Vec2 world) const;
  // The cell's lower-left corner in the world.
  Vec2 CellToWorld(Vec2i cell) const;
  Vec2 GetCellCenterWorld(Vec2i cell) const;
  Vec2i LocalToCell(Vec2 local) const;
  Vec2 CellToLocal(Vec2i cell) const;

  // --- tiles ---
  const TileBase* GetTile(Vec2i cell) const;
  bool HasTile(Vec2i cell) const { return GetTile(cell) != nullptr; }
  // Sets (or with nullptr removes) one tile. The cell's flags become the tile's own and its
  // transform the identity.
  void SetTile(Vec2i cell, const TileBase* tile);
  // Writes a box of cells in one call: tiles run along x first, then up (a block one column
  // wide is bottom to top). Cells past the end of `tiles` are emptied.
  void SetTilesBlock(const CellBounds& block, std::span<const TileBase* const> tiles);
  // One column from row yMin upward.
  void SetColumn(int x, int yMin, std::span<const TileBase* const> tiles) {
    SetTilesBlock({x, yMin, 1, static_cast<int>(tiles.size())}, tiles);
  }
  // Empties every cell; the bounds become empty.
  void ClearAllTiles();
  int tileCount() const { return tileCount_; }

  // --- per-cell flags and transform (no effect on an empty cell) ---
  TileFlags GetTileFlags(Vec2i cell) const;
  void SetTileFlags(Vec2i cell, TileFlags flags);
  void AddTileFlags(Vec2i cell, TileFlags flags);
  void RemoveTileFlags(Vec2i cell, TileFlags flags);
  CellTransform GetTransform(Vec2i cell) const;
  // Ignored while the cell's flags hold LockTransform.
  void SetTransform(Vec2i cell, CellTransform transform);

  // --- bounds ---
  // The box of cells written so far; it grows with every tile set and shrinks only through
  // CompressBounds or ClearAllTiles.
  const CellBounds& cellBounds() const { return bounds_; }
  // Shrinks the bounds to the cells that hold a tile.
  void CompressBounds();

  // --- what cells show ---
  // The picture of the cell (rule tiles resolved against the neighbours, cached until a
  // neighbour changes); nullptr for an empty cell.
  const TileFrames* GetFrames(Vec2i cell) const;
  const Sprite* GetSprite(Vec2i cell, float time = 0) const;
  // Forgets the cached picture of the cell (after a tile asset changed in place).
  void RefreshTile(Vec2i cell);
  void RefreshAllTiles();

  // Grows with every change of a tile, flag or transform.
  uint64_t version() const { return version_; }
  // Changes with every change of what a cell of the 16 x 16 chunk (cx, cy) holds or shows,
  // including forgotten pictures; 0 for a chunk that holds nothing. Never repeats a value.
  uint64_t ChunkStamp(int cx, int cy) const {
    const Chunk* ch = FindChunk(cx, cy);
    return ch ? ch->stamp : 0;
  }
  // Grows whenever any chunk's stamp changes.
  uint64_t stampCount() const { return stamps_; }

  // Calls fn(cell, tile, transform) for every non-empty cell of the box, rows from the top
  // down and columns left to right (the order that draws lower rows in front).
  template <typename F>
  void ForEachTile(const CellBounds& box, F&& fn) const {
    if (box.empty()) return;
    for (int y = box.yMax() - 1; y >= box.yMin; --y) {
      for (int x = box.xMin; x < box.xMax();) {
        int cx = x >> kChunkBits;
        int end = std::min(box.xMax(), (cx + 1) << kChunkBits);
        const Chunk* ch = FindChunk(cx, y >> kChunkBits);
        if (ch) {
          int row = (y & (kChunkSize - 1)) << kChunkBits;
          for (int xi = x; xi < end; ++xi) {
            const Cell& c = ch->cells[row | (xi & (kChunkSize - 1))];
            if (c.tile) fn(Vec2i{xi, y}, c.tile, c.transform);
          }
        }
        x = end;
      }
    }
  }

 private:
  struct Cell {
    const TileBase* tile = nullptr;
    mutable const TileFrames* frames = nullptr;
    mutable bool dirty = true;
    TileFlags flags = TileFlags::None;
    CellTransform transform;
  };
  struct Chunk {
    Cell cells[kChunkSize * kChunkSize];
    int count = 0;
    uint64_t stamp = 0;
  };
  static uint64_t Key(int cx, int cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
  }
  const Chunk* FindChunk(int cx, int cy) const;
  Chunk* FindChunk(int cx, int cy) {
    return const_cast<Chunk*>(static_cast<const Tilemap*>(this)->FindChunk(cx, cy));
  }
  const Cell* FindCell(Vec2i cell) const;
  Cell* FindCell(Vec2i cell) { return const_cast<Cell*>(static_cast<const Tilemap*>(this)->FindCell(cell)); }
  void Write(Vec2i cell, const TileBase* tile);
  void MarkNeighboursDirty(Vec2i cell);
  void Stamp(Chunk* ch) {
    if (ch) ch->stamp = ++stamps_;
  }

  std::unordered_map<uint64_t, std::unique_ptr<Chunk>> chunks_;
  mutable uint64_t lastKey_ = 0;
  mutable const Chunk* lastChunk_ = nullptr;
  CellBounds bounds_;
  int tileCount_ = 0;
  uint64_t version_ = 0;
  uint64_t stamps_ = 0;
};

}  // namespace engine
