#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class GridGraph;

// A* over a grid graph's nodes with 8-neighbour moves (no corner cutting) and the octile
// distance as estimate. Runs of open nodes are skipped in straight and diagonal jumps (jump
// point pruning), which finds the same shortest paths with far fewer open-list entries.
// Keeps its buffers between searches, so a search allocates nothing.
class GridAStar {
 public:
  // Shortest path between two walkable nodes (indices y * width + x) into `path`: the start,
  // the nodes where it turns or may turn, and the goal; between two of them it runs straight
  // or at 45 degrees. False when the goal cannot be reached from the start.
  bool Search(const GridGraph& graph, int start, int goal, std::vector<int>& path);
  // Nodes taken off the open list by the last search.
  int expanded() const { return expanded_; }

 private:
  int JumpStraight(int x, int y, int dx, int dy) const;
  // For every node and straight direction, how far the plain scan runs before it stops (at a
  // node with a forced neighbour, or at the last open node before a wall). Built once per
  // version of the graph, so a straight jump is a lookup instead of a walk to the grid's edge.
  void BuildRuns(uint64_t stamp);
  int JumpDiagonal(int x, int y, int dx, int dy) const;
  bool Free(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < d_ && walk_[y * w_ + x]; }
  const uint8_t* walk_ = nullptr;
  int w_ = 0, d_ = 0, goal_ = -1;
  struct Open {
    float f, g;
    int node;
  };
  std::vector<float> g_;
  std::vector<int32_t> parent_;
  std::vector<uint32_t> opened_, closed_;
  std::vector<Open> heap_;
  uint32_t stamp_ = 0;
  struct Run {
    int16_t steps;  // nodes to the stop
    bool jump;      // the stop is a jump point (else a wall lies beyond it)
  };
  std::vector<Run> runs_;  // 4 per node: +x, -x, +y, -y
  uint64_t runsStamp_ = ~uint64_t{0};
  int expanded_ = 0;
};

}  // namespace engine
