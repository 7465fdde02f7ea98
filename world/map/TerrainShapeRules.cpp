/*
 * Judges cells by the runs of equal tiles around them and by the boxes those runs span, reading
 * the tilemap without changing it. IsInCore is the base rule, and IsBorderCell asks it twice, with
 * and without one cell of widening, before counting runs itself. IsBufferedEdge is separate and
 * scans a plain box.
 */
#include "world/map/TerrainShapeRules.h"

#include <algorithm>

#include "engine/tilemap/Tilemap.h"

namespace Dunmarrow::MapGeneration {

using engine::Vec2i;

namespace {

// These values index kDirs, run and req alike, so their order must match kDirs. Up is +y.
enum { Up, Down, Left, Right };
constexpr Vec2i kDirs[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

int OffsetOf(const TerrainShapeRules::Offsets& o, int d) {
  switch (d) {
    case Up: return o.top;
    case Down: return o.bottom;
    case Left: return o.left;
    default: return o.right;
  }
}

// The four runs, each counted only as far as the rules can tell apart: one past the
// largest requirement or offset.
void Runs(const engine::Tilemap& map, Vec2i c, const engine::TileBase* t, const TerrainShapeRules::Offsets& o, int extra,
          int out[4]) {
  for (int d = 0; d < 4; ++d) {
    // With offset 2 and extra 1 the walk stops at 5 cells, enough to tell a run of exactly 3 from
    // a longer one. A negative offset counts as 0 here.
    int limit = std::max(OffsetOf(o, d), 0) + std::max(extra, 0) + 2;
    out[d] = TerrainShapeRules::CountSame(map, c + kDirs[d], kDirs[d], t, limit);
  }
}

}  // namespace

int TerrainShapeRules::CountSame(const engine::Tilemap& map, Vec2i start, Vec2i dir, const engine::TileBase* tile,
                                 int limit) {
  // Without a tile every empty cell would match and the walk would never end.
  if (!tile || (dir.x == 0 && dir.y == 0)) return 0;
  int n = 0;
  for (Vec2i p = start; (limit < 0 || n < limit) && map.GetTile(p) == tile; p = p + dir) ++n;
  return n;
}

bool TerrainShapeRules::IsInCore(const engine::Tilemap& map, Vec2i c, const engine::TileBase* tile, const Offsets& o,
                                 int extra) {
  if (!tile || map.GetTile(c) != tile) return false;
  int run[4];
  Runs(map, c, tile, o, extra, run);
  int req[4];
  for (int d = 0; d < 4; ++d) {
    int off = OffsetOf(o, d);
    // A forbidden edge needs at least one more T cell on that side, even when extra is 0.
    if (off < 0 && run[d] < 1) return false;
    req[d] = off < 0 ? extra : off + extra;
    if (run[d] < req[d]) return false;
  }
  // The runs already covered the cell's own row and column, so only the four corner blocks are
  // read. With every req at 1 that is the four diagonal neighbours.
  for (int dy = -req[Down]; dy <= req[Up]; ++dy) {
    if (dy == 0) continue;
    for (int dx = -req[Left]; dx <= req[Right]; ++dx) {
      if (dx == 0) continue;
      if (map.GetTile({c.x + dx, c.y + dy}) != tile) return false;
    }
  }
  return true;
}

bool TerrainShapeRules::IsBorderCell(const engine::Tilemap& map, Vec2i c, const engine::TileBase* tile,
                                     const Offsets& o) {
  // Widening can also fail on a hole at a diagonal, hence the count of runs below. With all
  // offsets 0, a missing tile above alone gives one match, above and left two, and a diagonal hole
  // none; only the first is a border.
  if (!IsInCore(map, c, tile, o, 0) || IsInCore(map, c, tile, o, 1)) return false;
  int run[4];
  Runs(map, c, tile, o, 0, run);
  int matches = 0;
  for (int d = 0; d < 4; ++d) {
    int off = OffsetOf(o, d);
    if (off < 0) {
      if (run[d] < 1) return false;
    } else if (run[d] == off) {
      ++matches;
    }
  }
  return matches == 1;
}

bool TerrainShapeRules::IsBufferedEdge(const engine::Tilemap& map, Vec2i c, const engine::TileBase* tile,
                                       int topBuffer, int bottomBuffer, int sideBuffer) {
  for (int dy = -bottomBuffer; dy <= topBuffer; ++dy)
    for (int dx = -sideBuffer; dx <= sideBuffer; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const engine::TileBase* t = map.GetTile({c.x + dx, c.y + dy});
      // Without a tile the first neighbour looked at makes this true.
      if (!tile || t != tile) return true;
    }
  return false;
}

}  // namespace Dunmarrow::MapGeneration
