#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/GridAStar.h"
#include "engine/nav/PathStatus.h"
#include "engine/physics/LayerMask.h"

namespace engine {

// A grid of square walkable/blocked nodes centred on `center`, `width` nodes wide (x) and
// `depth` nodes deep (y). A scan marks a node blocked when a non-trigger collider on a layer of
// `collisionMask` meets a circle of `collisionDiameter` x `nodeSize` around the node's centre.
// Moves are to the 8 neighbours; a diagonal needs both side neighbours walkable.
class GridGraph {
 public:
  GridGraph();
  GridGraph(const GridGraph&) = delete;
  GridGraph& operator=(const GridGraph&) = delete;

  static constexpr int kMaxDimension = 4096;

  Vec2 center{};
  LayerMask collisionMask;  // the "Blocking" layer unless set
  float collisionDiameter = 1.0f;

  int width() const { return width_; }
  int depth() const { return depth_; }
  float nodeSize() const { return nodeSize_; }
  // Sizes the grid (each dimension clamped to 1..kMaxDimension; a node size that is not a
  // positive number keeps the old one). The nodes are gone until the next scan.
  void SetDimensions(int width, int depth, float nodeSize);
  // Sets the node size alone (kept by later SetDimensions calls that pass nodeSize()).
  void setNodeSize(float nodeSize);

  // Rebuilds every node from the colliders as they stand now (pending transform changes are
  // applied first).
  void Scan();
  bool scanned() const { return !walkable_.empty(); }
  // Changes at every scan or resize; agents re-plan when it moves.
  uint64_t stamp() const { return (static_cast<uint64_t>(serial_) << 32) | version_; }

  // Node access (x across, y up). Nodes outside the grid are not walkable.
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < depth_; }
  bool IsWalkable(int x, int y) const { return scanned() && InBounds(x, y) && walkable_[Index(x, y)]; }
  // Connected region of a walkable node (-1 when blocked or outside).
  int AreaOf(int x, int y) const { return IsWalkable(x, y) ? area_[Index(x, y)] : -1; }
  Vec2 NodePosition(int x, int y) const;
  // The node whose square holds the point, clamped onto the grid.
  Vec2i ClampedNodeAt(Vec2 world) const;
  bool ContainsPoint(Vec2 world) const;
  // The walkable node nearest to the point (by distance from node centres); false when none.
  bool NearestWalkable(Vec2 world, Vec2i& out) const { return NearestNode(world, -1, out); }
  int walkableCount() const { return walkableCount_; }

  // Plans a path from `from` to `to` into `waypoints` (world points to walk through in order,
  // the last one the end of the path). An unreachable destination gives a Partial path to the
  // point nearest to it that can be reached.
  PathStatus FindPath(Vec2 from, Vec2 to, std::vector<Vec2>& waypoints) const;

 private:
  friend class GridAStar;
  int Index(int x, int y) const { return y * width_ + x; }
  void BuildAreas();
  // Nearest walkable node, within one region when `area` >= 0.
  bool NearestNode(Vec2 world, int area, Vec2i& out) const;

  int width_ = 0, depth_ = 0;
  float nodeSize_ = 1.0f;
  std::vector<uint8_t> walkable_;
  std::vector<int32_t> area_;
  int walkableCount_ = 0;
  uint32_t serial_;
  uint32_t version_ = 0;
  mutable GridAStar search_;
  mutable std::vector<int> nodePath_;
};

}  // namespace engine
