#pragma once
#include "engine/core/Math.h"

namespace engine {
class Tilemap;
class TileBase;
}  // namespace engine

namespace Dunmarrow::MapGeneration {

// Where things may stand on a terrain band: the rules the chunk painter applies to
// decorations and the task placer to tasks, enemies and meetings. A cell counts as the band's
// tile T only when the terrain map holds exactly T there; an empty cell never counts, and a
// missing T (band settings without a tile) matches nothing.
class TerrainShapeRules {
 public:
  // Distances toward the band's edges; a negative offset forbids touching that edge.
  struct Offsets {
    int top = 0, bottom = 0, left = 0, right = 0;
  };

  // Cells equal to T from `start` on, stepping by `dir`, up to `limit` (negative: no limit).
  static int CountSame(const engine::Tilemap& map, engine::Vec2i start, engine::Vec2i dir, const engine::TileBase* tile,
                       int limit = -1);
  // c is T, clear of the forbidden edges, and a box around it widened by `extra` is all T.
  static bool IsInCore(const engine::Tilemap& map, engine::Vec2i c, const engine::TileBase* tile, const Offsets& o,
                       int extra);
  // c lies at exactly its offset from one edge (and not from two at once: corners are not).
  static bool IsBorderCell(const engine::Tilemap& map, engine::Vec2i c, const engine::TileBase* tile,
                           const Offsets& o);
  // Some cell of the box sideBuffer to each side, bottomBuffer below and topBuffer above c
  // (c itself aside) is not T.
  static bool IsBufferedEdge(const engine::Tilemap& map, engine::Vec2i c, const engine::TileBase* tile, int topBuffer,
                             int bottomBuffer, int sideBuffer);
};

}  // namespace Dunmarrow::MapGeneration
