/*
 * Turns colliders into a grid of walkable nodes and plans world-space paths over it. Scan fills
 * walkable_, then BuildAreas labels the connected regions, which lets FindPath recognise an
 * unreachable destination without searching. FindPath snaps both ends to nodes, runs search_
 * between them and reduces the result to waypoints. Resizing drops the nodes, so paths fail until
 * the next Scan; both raise version_, which tells the search and the agents that their stored
 * results are old. FindPath calls on one graph share search_ and nodePath_, so they must not
 * overlap.
 */
#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
// Starts at 1 and fills the upper half of stamp(), so graphs with equal versions still differ, and
// from the 0 that PathAgent keeps when there is no graph.
uint32_t NextSerial() {
  static uint32_t serial = 0;
  return ++serial;
}

// floor() of a node coordinate, safe for huge or non-finite values.
int FloorIndex(float v, int size) {
  if (!(v >= 0)) return v < 0 ? -1 : 0;  // NaN lands on the first node
  // This test must precede the cast, because converting a float beyond the range of int is
  // undefined; infinity ends here too.
  if (v >= static_cast<float>(size)) return size;
  return static_cast<int>(v);
}
}  // namespace

GridGraph::GridGraph() : collisionMask(LayerMask::FromLayer(Layers::NameToLayer("Blocking"))), serial_(NextSerial()) {}

// The nodes are dropped even when the new values equal the old ones, so each call needs a Scan
// after it.
void GridGraph::SetDimensions(int width, int depth, float nodeSize) {
  int w = std::clamp(width, 1, kMaxDimension), d = std::clamp(depth, 1, kMaxDimension);
  if (w != width || d != depth)
    Log::Warning("Grid graph size {} x {} is out of range; using {} x {}.", width, depth, w, d);
  if (nodeSize > 0 && std::isfinite(nodeSize)) nodeSize_ = nodeSize;
  else Log::Warning("Grid graph node size {} is not a positive number; keeping {}.", nodeSize, nodeSize_);
  width_ = w;
  depth_ = d;
  walkable_.clear();
  area_.clear();
  walkableCount_ = 0;
  ++version_;
}

void GridGraph::setNodeSize(float nodeSize) {
  // A rejected size returns before anything is dropped, so the last scan stays in use.
  if (!(nodeSize > 0) || !std::isfinite(nodeSize)) {
    Log::Warning("Grid graph node size {} is not a positive number; keeping {}.", nodeSize, nodeSize_);
    return;
  }
  nodeSize_ = nodeSize;
  walkable_.clear();
  area_.clear();
  walkableCount_ = 0;
  ++version_;
}

Vec2 GridGraph::NodePosition(int x, int y) const {
  return {center.x + (static_cast<float>(x) + 0.5f - static_cast<float>(width_) * 0.5f) * nodeSize_,
          center.y + (static_cast<float>(y) + 0.5f - static_cast<float>(depth_) * 0.5f) * nodeSize_};
}

// Reverses NodePosition: in a grid 4 wide with node size 1 around 0, x = 0.2 becomes 2.2 and so
// node 2. The inner max keeps the clamp bounds in order while the grid has no size.
Vec2i GridGraph::ClampedNodeAt(Vec2 world) const {
  float fx = (world.x - center.x) / nodeSize_ + static_cast<float>(width_) * 0.5f;
  float fy = (world.y - center.y) / nodeSize_ + static_cast<float>(depth_) * 0.5f;
  return {std::clamp(FloorIndex(fx, width_), 0, std::max(0, width_ - 1)),
          std::clamp(FloorIndex(fy, depth_), 0, std::max(0, depth_ - 1))};
}

// The upper edges count as outside, and NaN fails the comparisons, so it is outside as well.
bool GridGraph::ContainsPoint(Vec2 world) const {
  float fx = (world.x - center.x) / nodeSize_ + static_cast<float>(width_) * 0.5f;
  float fy = (world.y - center.y) / nodeSize_ + static_cast<float>(depth_) * 0.5f;
  return fx >= 0 && fy >= 0 && fx < static_cast<float>(width_) && fy < static_cast<float>(depth_);
}

void GridGraph::Scan() {
  Physics2D::SyncTransforms();
  ++version_;
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
  walkable_.assign(n, 1);
  // A negative diameter acts as 0. With an empty mask the block below is skipped and every node
  // stays walkable.
  const float r = std::max(0.0f, collisionDiameter) * nodeSize_ * 0.5f;
  if (n > 0 && !collisionMask.empty()) {
    Vec2 lo = NodePosition(0, 0) - Vec2{nodeSize_, nodeSize_} * 0.5f - Vec2{r, r};
    Vec2 hi = NodePosition(width_ - 1, depth_ - 1) + Vec2{nodeSize_, nodeSize_} * 0.5f + Vec2{r, r};
    std::vector<Collider2D*> found;
    Physics2D::OverlapArea(lo, hi, found, collisionMask, QueryTriggers::Ignore);
    // Mark each collider onto the nodes under its box instead of asking once per node.
    for (Collider2D* c : found) {
      ColliderShape shape = c->WorldShape();
      Bounds2D b = shape.Bounds().Expanded(r);
      // Clamping only limits which nodes are tried; the circle test decides, also for a box
      // reaching past the grid.
      Vec2i a = ClampedNodeAt(b.min), z = ClampedNodeAt(b.max);
      for (int y = a.y; y <= z.y; ++y)
        for (int x = a.x; x <= z.x; ++x) {
          uint8_t& cell = walkable_[static_cast<size_t>(Index(x, y))];
          if (cell && shape.OverlapsCircle(NodePosition(x, y), r)) cell = 0;
        }
    }
  }
  BuildAreas();
}

void GridGraph::BuildAreas() {
  const int n = width_ * depth_;
  area_.assign(static_cast<size_t>(n), -1);
  walkableCount_ = 0;
  std::vector<int> queue;
  queue.reserve(static_cast<size_t>(n));
  int next = 0;
  for (int i = 0; i < n; ++i) {
    if (!walkable_[i] || area_[i] >= 0) continue;
    // Diagonal moves need both side nodes open, so four-way flooding gives the same regions.
    queue.clear();
    queue.push_back(i);
    // Labelled when queued rather than when taken, so no node is queued twice and the reserved
    // space is enough.
    area_[i] = next;
    for (size_t q = 0; q < queue.size(); ++q) {
      int at = queue[q];
      ++walkableCount_;
      int x = at % width_, y = at / width_;
      const int nb[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (auto& p : nb) {
        if (!InBounds(p[0], p[1])) continue;
        int j = Index(p[0], p[1]);
        if (walkable_[j] && area_[j] < 0) {
          area_[j] = next;
          queue.push_back(j);
        }
      }
    }
    ++next;
  }
}

bool GridGraph::NearestNode(Vec2 world, int area, Vec2i& out) const {
  if (!scanned() || walkableCount_ == 0) return false;
  auto fits = [&](int x, int y) { return area < 0 ? IsWalkable(x, y) : AreaOf(x, y) == area; };
  Vec2i c = ClampedNodeAt(world);
  if (fits(c.x, c.y)) {
    out = c;
    return true;
  }
  float best = std::numeric_limits<float>::infinity();
  bool found = false;
  const int maxRing = std::max(width_, depth_);
  for (int k = 1; k <= maxRing; ++k) {
    // Every node of ring k lies at least (k - 0.5) nodes from the point.
    float floor = (static_cast<float>(k) - 0.5f) * nodeSize_;
    // best is a squared distance, hence the square here. A node found 1.2 node widths away ends
    // the search before ring 2, which starts at 1.5. An equal distance goes on, so that ties are
    // still compared.
    if (found && floor * floor > best) break;
    for (int y = std::max(0, c.y - k); y <= std::min(depth_ - 1, c.y + k); ++y) {
      bool edgeRow = y == c.y - k || y == c.y + k;
      // Rows between the top and bottom of the ring have only their two ends on it: ring 2 takes 5
      // nodes in each edge row and 2 in each of the 3 others. Columns outside the grid are turned
      // down by fits.
      int step = edgeRow ? 1 : 2 * k;
      for (int x = c.x - k; x <= c.x + k; x += step) {
        if (!fits(x, y)) continue;
        float d = (NodePosition(x, y) - world).SqrMagnitude();
        // Ties go to the lower index, so the result does not depend on the order of the rings.
        if (d < best || (d == best && Index(x, y) < Index(out.x, out.y))) {
          best = d;
          out = {x, y};
          found = true;
        }
      }
    }
  }
  return found;
}

PathStatus GridGraph::FindPath(Vec2 from, Vec2 to, std::vector<Vec2>& waypoints) const {
  waypoints.clear();
  Vec2i s;
  if (!std::isfinite(to.x) || !std::isfinite(to.y) || !NearestWalkable(from, s)) return PathStatus::Failed;
  const int start = Index(s.x, s.y);
  const int area = area_[start];
  Vec2i gc = ClampedNodeAt(to);
  // The clamped node alone is not enough: a point outside the grid would pass for its edge node.
  const bool complete = ContainsPoint(to) && AreaOf(gc.x, gc.y) == area;
  Vec2i g = gc;
  // The replacement goal must share the start's region, or Search would exhaust that region and
  // fail.
  if (!complete && !NearestNode(to, area, g)) return PathStatus::Failed;
  const int goal = Index(g.x, g.y);
  if (!search_.Search(*this, start, goal, nodePath_)) return PathStatus::Failed;

  Vec2 end = to;
  if (!complete) {
    Vec2 c = NodePosition(goal % width_, goal / width_);
    // Just inside the node's square, so the end never sits on a blocked neighbour's edge.
    float h = nodeSize_ * 0.49f;
    // With node size 1, a centre at 3.5 and to.x at 5, the path ends at x = 3.99.
    end = {std::clamp(to.x, c.x - h, c.x + h), std::clamp(to.y, c.y - h, c.y + h)};
  }
  // Keep the turning nodes only; an agent already standing on the start node heads on at once.
  const bool onStart = ContainsPoint(from) && ClampedNodeAt(from) == s;
  const size_t n = nodePath_.size();
  // The loop leaves out the goal node, because end takes its place; a path of one node yields end
  // alone.
  for (size_t i = 0; i + 1 < n; ++i) {
    int at = nodePath_[i];
    if (i == 0) {
      if (!onStart) waypoints.push_back(NodePosition(at % width_, at / width_));
      continue;
    }
    // Legs between search nodes run straight or at 45 degrees; compare their headings.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    int prev = nodePath_[i - 1], next = nodePath_[i + 1];
    int ax = at % width_, ay = at / width_;
    // For nodes (0,0), (3,0), (5,0), (7,2) the second is dropped, as both its legs head +x, and
    // the third is kept.
    bool straight = sign(ax - prev % width_) == sign(next % width_ - ax) && sign(ay - prev / width_) == sign(next / width_ - ay);
    if (!straight) waypoints.push_back(NodePosition(ax, ay));
  }
  waypoints.push_back(end);
  return complete ? PathStatus::Complete : PathStatus::Partial;
}

}  // namespace engine
