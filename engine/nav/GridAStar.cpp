#include "engine/nav/GridAStar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/nav/GridGraph.h"

namespace engine {

namespace {
constexpr float kDiagonal = 1.41421356f;

float Octile(int ax, int ay, int bx, int by) {
  int dx = std::abs(ax - bx), dy = std::abs(ay - by);
  int lo = std::min(dx, dy), hi = std::max(dx, dy);
  return static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo);
}

// Lowest f first; among equals the deeper node (closer to the goal), then the lower index.
struct Later {
  template <typename O>
  bool operator()(const O& a, const O& b) const {
    if (a.f != b.f) return a.f > b.f;
    if (a.g != b.g) return a.g < b.g;
    return a.node > b.node;
  }
};
}  // namespace

bool GridAStar::Search(const GridGraph& graph, int start, int goal, std::vector<int>& path) {
  path.clear();
  expanded_ = 0;
  const int w = graph.width_, d = graph.depth_;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(d);
  if (!graph.scanned() || start < 0 || goal < 0 || static_cast<size_t>(start) >= n || static_cast<size_t>(goal) >= n)
    return false;
  const uint8_t* walk = graph.walkable_.data();
  if (!walk[start] || !walk[goal]) return false;
  if (g_.size() != n) {
    g_.assign(n, 0.0f);
    parent_.assign(n, -1);
    opened_.assign(n, 0);
    closed_.assign(n, 0);
    stamp_ = 0;
  }
  if (++stamp_ == 0) {
    std::fill(opened_.begin(), opened_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    stamp_ = 1;
  }
  const int gx = goal % w, gy = goal / w;
  heap_.clear();
  g_[start] = 0;
  parent_[start] = -1;
  opened_[start] = stamp_;
  heap_.push_back({Octile(start % w, start / w, gx, gy), 0.0f, start});

  static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  bool found = false;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    Open cur = heap_.back();
    heap_.pop_back();
    if (closed_[cur.node] == stamp_ || cur.g > g_[cur.node]) continue;  // stale entry
    closed_[cur.node] = stamp_;
    ++expanded_;
    if (cur.node == goal) {
      found = true;
      break;
    }
    const int x = cur.node % w, y = cur.node / w;
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kDx[k], ny = y + kDy[k];
      if (nx < 0 || ny < 0 || nx >= w || ny >= d) continue;
      const int nb = ny * w + nx;
      if (!walk[nb] || closed_[nb] == stamp_) continue;
      const bool diagonal = k >= 4;
      if (diagonal && (!walk[y * w + nx] || !walk[ny * w + x])) continue;  // no cutting past a blocked corner
      const float ng = cur.g + (diagonal ? kDiagonal : 1.0f);
      if (opened_[nb] == stamp_ && ng >= g_[nb]) continue;
      opened_[nb] = stamp_;
      g_[nb] = ng;
      parent_[nb] = cur.node;
      heap_.push_back({ng + Octile(nx, ny, gx, gy), ng, nb});
      std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
  }
  if (!found) return false;
  for (int at = goal; at >= 0; at = parent_[at]) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return true;
}

}  // namespace engine
