#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class GridGraph;

// A* over a grid graph's nodes with 8-neighbour moves (no corner cutting) and the octile
// distance as estimate. Keeps its buffers between searches, so a search allocates nothing.
class GridAStar {
 public:
  // Shortest path between two walkable nodes (indices y * width + x), start first, into `path`.
  // False when the goal cannot be reached from the start.
  bool Search(const GridGraph& graph, int start, int goal, std::vector<int>& path);
  // Nodes taken off the open list by the last search.
  int expanded() const { return expanded_; }

 private:
  struct Open {
    float f, g;
    int node;
  };
  std::vector<float> g_;
  std::vector<int32_t> parent_;
  std::vector<uint32_t> opened_, closed_;
  std::vector<Open> heap_;
  uint32_t stamp_ = 0;
  int expanded_ = 0;
};

}  // namespace engine
