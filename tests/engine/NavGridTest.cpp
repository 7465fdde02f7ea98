/*
 * Builds grids over blocking boxes in a fresh test world and checks which nodes are open, how
 * world points map to nodes, and which routes the search returns. The tests that scan follow one
 * order: lay out the grid, place colliders, call Scan, then query, because walkability and paths
 * come from the last scan. Route checks combine two helpers, one measuring the length from the
 * start point and one sampling the legs for blocked nodes. The last test compares FindPath with an
 * independent Dijkstra on seeded random maps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Length of a diagonal step between centres of unit nodes. The hand-computed lengths and the
// Dijkstra costs share it, so both stay in the same units.
constexpr float kSqrt2 = 1.41421356f;

class NavGridTest : public testing_support::TestWorld {
 protected:
  // A 10 x 6 grid of unit nodes whose node (x, y) is centred on (x + 0.5, y + 0.5).
  void SetUp() override {
    TestWorld::SetUp();
    graph_.SetDimensions(10, 6, 1.0f);
    // Half of 10 x 6, which puts the lower left corner on the world origin. Node indices and world
    // units then line up: node (4, 5) covers x 4 to 5 and y 5 to 6.
    graph_.center = {5, 3};
  }
  // A small blocking box on the centre of node (x, y): it blocks that node only.
  BoxCollider2D* BlockNode(int x, int y, int layer = Layers::Blocking) {
    GameObject* go = GameObject::Create("wall");
    go->layer = layer;
    go->setPosition(graph_.NodePosition(x, y));
    // The box reaches from 0.25 to 0.75 within the node, so it keeps clear of the neighbours. Its
    // place comes from graph_'s current layout, and the node reads as blocked only after the next
    // Scan.
    return go->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
  }
  // Counts the leg from the start to the first point too, since paths do not contain the start. An
  // empty path measures 0.
  static float Length(Vec2 from, const std::vector<Vec2>& pts) {
    float len = 0;
    for (Vec2 p : pts) {
      len += Vec2::Distance(from, p);
      from = p;
    }
    return len;
  }
  // Every point along the path lies on a walkable node.
  void ExpectClear(Vec2 from, const std::vector<Vec2>& pts, const GridGraph* on = nullptr) {
    // Tests that build their own grid pass it in; the others fall back to the fixture's.
    const GridGraph& graph = on ? *on : graph_;
    for (Vec2 p : pts) {
      // 51 samples per leg, both ends included, so a leg that crosses a blocked node between two
      // open ends is caught as well.
      for (int i = 0; i <= 50; ++i) {
        Vec2 q = Vec2::Lerp(from, p, static_cast<float>(i) / 50.0f);
        // Clamping gives every sample a valid node, so a point on the outer border is judged by
        // the edge node beside it.
        Vec2i n = graph.ClampedNodeAt(q);
        ASSERT_TRUE(graph.IsWalkable(n.x, n.y)) << "through node " << n.x << "," << n.y;
      }
      from = p;
    }
  }
  GridGraph graph_;
};

TEST_F(NavGridTest, ScanBlocksNodesUnderBlockingCollidersOnly) {
  BlockNode(3, 2);
  BlockNode(5, 2, Layers::Default);
  BlockNode(7, 2)->isTrigger = true;
  EXPECT_FALSE(graph_.scanned());
  graph_.Scan();
  ASSERT_TRUE(graph_.scanned());
  EXPECT_FALSE(graph_.IsWalkable(3, 2));
  EXPECT_TRUE(graph_.IsWalkable(5, 2));
  EXPECT_TRUE(graph_.IsWalkable(7, 2));
  EXPECT_TRUE(graph_.IsWalkable(2, 2));  // the neighbours stay open
  EXPECT_TRUE(graph_.IsWalkable(4, 3));
  // 60 nodes less the one under the blocking box. The box on the Default layer and the trigger
  // take nothing away.
  EXPECT_EQ(graph_.walkableCount(), 59);
  // Indices outside the grid read as not walkable. The Dijkstra below relies on this as its bounds
  // check.
  EXPECT_FALSE(graph_.IsWalkable(-1, 0));
  EXPECT_FALSE(graph_.IsWalkable(10, 0));
}

TEST_F(NavGridTest, CollisionDiameterWidensTheBlockedArea) {
  BlockNode(4, 3);
  graph_.collisionDiameter = 2.0f;  // a circle of radius 1 around each node centre
  graph_.Scan();
  EXPECT_FALSE(graph_.IsWalkable(4, 3));
  // The centre (5.5, 3.5) is 0.75 from the box side at x 4.75, which is inside the radius of 1.
  EXPECT_FALSE(graph_.IsWalkable(5, 3));
  EXPECT_FALSE(graph_.IsWalkable(4, 2));
  EXPECT_TRUE(graph_.IsWalkable(5, 4));  // the box corner is 1.06 from the diagonal node
}

TEST_F(NavGridTest, ThreeSegmentGridLayout) {
  // Three 64 x 18 segments: 380 x 36 nodes of half a cell, centred 95 cells from the first.
  GridGraph g;
  // 127 + 64 - 1 is 190 cells, doubled because each node is half a cell wide. The grid therefore
  // still measures 190 x 18 in world units.
  g.SetDimensions(2 * (127 + 64 - 1), 2 * 18, 0.5f);
  g.center = {0 + 190 / 2.0f, 18 / 2.0f};
  EXPECT_EQ(g.width(), 380);
  EXPECT_EQ(g.depth(), 36);
  EXPECT_EQ(g.NodePosition(0, 0), (Vec2{0.25f, 0.25f}));
  EXPECT_EQ(g.NodePosition(379, 35), (Vec2{189.75f, 17.75f}));
  EXPECT_TRUE(g.ContainsPoint({0.01f, 0.01f}));
  EXPECT_FALSE(g.ContainsPoint({190.01f, 9}));
  // Each axis is clamped on its own: x 500 goes to the last column, y -3 to the first row.
  EXPECT_EQ(g.ClampedNodeAt({500, -3}), (Vec2i{379, 0}));
  // Moving the centre is enough to move the positions, with no scan between. The left edge becomes
  // 159 - 95 = 64, and the first node centre lies a quarter further.
  g.center.x = 64 + 95;  // after the first shift
  EXPECT_EQ(g.NodePosition(0, 0), (Vec2{64.25f, 0.25f}));
}

TEST_F(NavGridTest, SetDimensionsRejectsBadSizes) {
  GridGraph g;
  LogCapture log;
  // Bad values are replaced rather than refused: both counts become 1 and the node size becomes 1,
  // each kind with its own warning.
  g.SetDimensions(0, -5, 0.0f);
  EXPECT_TRUE(log.Contains("out of range", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("not a positive number", LogLevel::Warning));
  EXPECT_EQ(g.width(), 1);
  EXPECT_EQ(g.depth(), 1);
  EXPECT_EQ(g.nodeSize(), 1.0f);
  // NaN falls back to 1 just like zero, and the oversized width is cut to the limit.
  g.SetDimensions(100000, 3, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(g.width(), GridGraph::kMaxDimension);
  EXPECT_EQ(g.nodeSize(), 1.0f);
  g.SetDimensions(4, 4, 0.25f);
  EXPECT_EQ(g.nodeSize(), 0.25f);
  EXPECT_FALSE(g.scanned());  // resizing drops the nodes until the next scan
}

TEST_F(NavGridTest, RecentredGridRescansTheWorldUnderIt) {
  GameObject* go = GameObject::Create("rock");
  go->layer = Layers::Blocking;
  // Outside the first layout, which covers x 0 to 10, so the first scan finds all 60 nodes open.
  go->setPosition({70.5f, 3.5f});
  go->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
  graph_.Scan();
  EXPECT_EQ(graph_.walkableCount(), 60);
  uint64_t before = graph_.stamp();
  // The grid now covers x 65 to 75, so the rock at 70.5 falls on column 5. The node states follow
  // at the next Scan.
  graph_.center = {70, 3};
  graph_.Scan();
  EXPECT_NE(graph_.stamp(), before);
  EXPECT_FALSE(graph_.IsWalkable(5, 3));
  EXPECT_EQ(graph_.walkableCount(), 59);
}

TEST_F(NavGridTest, PathGoesThroughTheGapInAWall) {
  // Column 4 is closed in rows 0 to 4, which leaves row 5 as the single way across.
  for (int y = 0; y < 5; ++y) BlockNode(4, y);
  graph_.Scan();
  std::vector<Vec2> path;
  Vec2 from{1.5f, 1.5f}, to{8.5f, 1.5f};
  ASSERT_EQ(graph_.FindPath(from, to, path), PathStatus::Complete);
  EXPECT_EQ(path.back(), to);
  ExpectClear(from, path);
  // Up to the gap at (4, 5), entered from the side because the corner may not be cut.
  EXPECT_NEAR(Length(from, path), 5.0f + 5.0f * kSqrt2, 1e-3f);
}

// Steps from (0, 0) to (1, 1). One blocked side node already forces the two-step way round through
// the other. With both blocked the path goes from 0.5 to 0.99 on each axis, hence 0.49 times the
// diagonal.
TEST_F(NavGridTest, DiagonalsNeverCutABlockedCorner) {
  struct Case {
    std::vector<Vec2i> blocked;
    PathStatus status;
    float length;
  } cases[] = {
      {{}, PathStatus::Complete, kSqrt2},
      {{{1, 0}}, PathStatus::Complete, 2.0f},
      {{{0, 1}}, PathStatus::Complete, 2.0f},
      {{{1, 0}, {0, 1}}, PathStatus::Partial, 0.49f * kSqrt2},  // boxed in: to its own node's edge
  };
  for (const auto& c : cases) {
    // Renews the world so that the previous case's boxes are gone. The base class versions are
    // named explicitly, which leaves graph_ with its layout; the Scan below refreshes its nodes.
    testing_support::TestWorld::TearDown();
    testing_support::TestWorld::SetUp();
    for (Vec2i b : c.blocked) BlockNode(b.x, b.y);
    graph_.Scan();
    std::vector<Vec2> path;
    Vec2 from{0.5f, 0.5f};
    EXPECT_EQ(graph_.FindPath(from, {1.5f, 1.5f}, path), c.status);
    EXPECT_NEAR(Length(from, path), c.length, 1e-4f) << c.blocked.size();
    ExpectClear(from, path);
  }
}

TEST_F(NavGridTest, UnreachableTargetEndsAtTheClosestReachableSpot) {
  // A ring of walls around node (7, 3).
  for (int x = 6; x <= 8; ++x)
    for (int y = 2; y <= 4; ++y)
      if (x != 7 || y != 3) BlockNode(x, y);
  graph_.Scan();
  // Nodes in different areas cannot reach each other, and the ring cuts (7, 3) off from the rest.
  EXPECT_NE(graph_.AreaOf(7, 3), graph_.AreaOf(1, 1));
  std::vector<Vec2> path;
  Vec2 from{1.5f, 1.5f};
  ASSERT_EQ(graph_.FindPath(from, {7.5f, 3.5f}, path), PathStatus::Partial);
  // Four nodes lie 2 from the target; the first in node order is (7, 1), whose square ends at y 2.
  EXPECT_NEAR(path.back().x, 7.5f, 1e-5f);
  // The target is pulled into the square of (7, 1): x 7.5 already fits, while y 3.5 comes down to
  // 0.01 inside the upper edge.
  EXPECT_NEAR(path.back().y, 1.99f, 1e-5f);
  ExpectClear(from, path);
}

TEST_F(NavGridTest, DestinationOffTheGridEndsOnItsEdge) {
  graph_.Scan();
  std::vector<Vec2> path;
  ASSERT_EQ(graph_.FindPath({1.5f, 3.5f}, {25, 3.5f}, path), PathStatus::Partial);
  // The last column ends at x 10 and the path stops 0.01 inside it. The y of the target is kept.
  EXPECT_NEAR(path.back().x, 9.99f, 1e-5f);
  EXPECT_EQ(path.back().y, 3.5f);
  ASSERT_EQ(path.size(), 1u);  // straight along the row
}

TEST_F(NavGridTest, StartOnABlockedNodeLeavesByTheNearestOpenNode) {
  BlockNode(2, 2);
  graph_.Scan();
  std::vector<Vec2> path;
  ASSERT_EQ(graph_.FindPath({2.5f, 2.4f}, {2.5f, 5.5f}, path), PathStatus::Complete);
  // From the start that centre is 0.9 away, against about 1.005 for (1, 2) and (3, 2) and 1.1 for
  // (2, 3).
  EXPECT_EQ(path.front(), (Vec2{2.5f, 1.5f}));  // (2, 1) is the nearest open node centre
  // The check begins at the first path point because the leg before it starts on the blocked node.
  ExpectClear(path.front(), std::vector<Vec2>(path.begin() + 1, path.end()));
}

TEST_F(NavGridTest, NoPathWithoutWalkableNodes) {
  // Starts with a leftover point to show that a failed search clears the output.
  std::vector<Vec2> path{{1, 1}};
  EXPECT_EQ(graph_.FindPath({1, 1}, {2, 2}, path), PathStatus::Failed);  // not scanned
  EXPECT_TRUE(path.empty());
  GridGraph tiny;
  tiny.SetDimensions(1, 1, 1.0f);
  GameObject::Create("rock")->AddComponent<BoxCollider2D>()->gameObject()->layer = Layers::Blocking;
  tiny.Scan();
  EXPECT_EQ(tiny.FindPath({0, 0}, {0.2f, 0.2f}, path), PathStatus::Failed);
  graph_.Scan();
  // This grid has been scanned, so it is the NaN coordinate that makes the search fail.
  EXPECT_EQ(graph_.FindPath({1, 1}, {std::numeric_limits<float>::quiet_NaN(), 2}, path), PathStatus::Failed);
}

// Shortest lengths by a plain Dijkstra over the same moves, to check A* on random maps.
float Dijkstra(const GridGraph& g, Vec2i s, Vec2i t) {
  // Both s and t must lie inside the grid, as they index dist directly. An unreachable target
  // yields INFINITY.
  const int w = g.width(), d = g.depth();
  std::vector<float> dist(static_cast<size_t>(w * d), INFINITY);
  using Item = std::pair<float, int>;
  // std::greater puts the smallest distance on top; the default order would give the largest.
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[static_cast<size_t>(s.y * w + s.x)] = 0;
  open.push({0, s.y * w + s.x});
  while (!open.empty()) {
    auto [dd, at] = open.top();
    open.pop();
    // A node is pushed again whenever a shorter way to it turns up, so older entries with a longer
    // distance are skipped here.
    if (dd > dist[static_cast<size_t>(at)]) continue;
    int x = at % w, y = at / w;
    // The first time the target is taken off the queue its distance is final, since no step has a
    // negative cost.
    if (x == t.x && y == t.y) return dd;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if (!dx && !dy) continue;
        int nx = x + dx, ny = y + dy;
        // Must come before dist is indexed: it also turns away neighbours beyond the border.
        if (!g.IsWalkable(nx, ny)) continue;
        // The same corner rule that FindPath is held to: a diagonal needs both side nodes open.
        if (dx && dy && (!g.IsWalkable(x + dx, y) || !g.IsWalkable(x, y + dy))) continue;
        float nd = dd + (dx && dy ? kSqrt2 : 1.0f);
        if (nd < dist[static_cast<size_t>(ny * w + nx)]) {
          dist[static_cast<size_t>(ny * w + nx)] = nd;
          open.push({nd, ny * w + nx});
        }
      }
  }
  return INFINITY;
}

TEST_F(NavGridTest, SearchFindsShortestPathsOnScatteredMaps) {
  struct Case {
    int rocks;
    uint32_t seed;
  } cases[] = {{60, 1}, {260, 2}, {260, 3}, {450, 4}, {520, 5}};
  for (const auto& c : cases) {
    testing_support::TestWorld::TearDown();
    testing_support::TestWorld::SetUp();
    // A seed per case makes each map and its queries repeatable, whatever the other cases draw.
    Rng rng(c.seed);
    GridGraph g;
    g.SetDimensions(60, 20, 1.0f);
    g.center = {30, 10};
    for (int i = 0; i < c.rocks; ++i) {
      GameObject* go = GameObject::Create("rock");
      go->layer = Layers::Blocking;
      go->setPosition({static_cast<float>(rng.Range(0, 60)) + 0.5f, static_cast<float>(rng.Range(0, 20)) + 0.5f});
      go->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
    }
    g.Scan();
    int compared = 0;
    for (int q = 0; q < 80; ++q) {
      Vec2i s{rng.Range(0, 60), rng.Range(0, 20)}, t{rng.Range(0, 60), rng.Range(0, 20)};
      // Keeps pairs with both ends open and in one area, for which a complete path must exist.
      if (!g.IsWalkable(s.x, s.y) || !g.IsWalkable(t.x, t.y) || g.AreaOf(s.x, s.y) != g.AreaOf(t.x, t.y)) continue;
      std::vector<Vec2> path;
      Vec2 from = g.NodePosition(s.x, s.y);
      ASSERT_EQ(g.FindPath(from, g.NodePosition(t.x, t.y), path), PathStatus::Complete);
      EXPECT_NEAR(Length(from, path), Dijkstra(g, s, t), 1e-3f) << c.rocks << " rocks, query " << q;
      ExpectClear(from, path, &g);
      ++compared;
    }
    // Guards against a map so crowded that nearly all queries are skipped and the test passes
    // without comparing anything.
    EXPECT_GE(compared, 5) << c.rocks;
  }
}

}  // namespace
