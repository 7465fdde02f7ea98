/*
 * Finds a shortest path on the grid with A*, opening only jump points and reading straight jumps
 * from a table made in advance. Search first points walk_, w_, d_ and goal_ at the graph, because
 * Free and both jump methods read them, then has BuildRuns renew the table if the graph's stamp
 * moved. Its loop takes the best node, picks directions from the heading it was reached by, and
 * asks JumpDiagonal or JumpStraight for the next nodes. Parent links give the path backwards at
 * the end.
 */
#include "engine/nav/GridAStar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/nav/GridGraph.h"

namespace engine {

namespace {
constexpr float kDiagonal = 1.41421356f;

// Cost of the cheapest route on an empty grid: offsets of 5 and 2 take 3 straight and 2 diagonal
// moves, about 5.83. It also gives the exact cost of a jump, since a jump is one straight or
// diagonal line.
float Octile(int ax, int ay, int bx, int by) {
  int dx = std::abs(ax - bx), dy = std::abs(ay - by);
  int lo = std::min(dx, dy), hi = std::max(dx, dy);
  return static_cast<float>(hi - lo) + kDiagonal * static_cast<float>(lo);
}

// Lowest f first; among equals the deeper node (closer to the goal), then the lower index.
struct Later {
  template <typename O>
  bool operator()(const O& a, const O& b) const {
    // The std heap functions keep the greatest element in front, so true means that a comes out
    // after b.
    if (a.f != b.f) return a.f > b.f;
    if (a.g != b.g) return a.g < b.g;
    return a.node > b.node;
  }
};
}  // namespace

namespace {
// The numbering must match the order of dirs in BuildRuns, which fills these slots.
int RunSlot(int dx, int dy) { return dx > 0 ? 0 : dx < 0 ? 1 : dy > 0 ? 2 : 3; }
}  // namespace

void GridAStar::BuildRuns(uint64_t stamp) {
  runsStamp_ = stamp;
  runs_.assign(static_cast<size_t>(w_) * static_cast<size_t>(d_) * 4, Run{0, false});
  // Whether a scan heading (dx, dy) stops at (x, y) because a side node opens up beside a blocked
  // one behind: that side may be reached best from here.
  auto forced = [&](int x, int y, int dx, int dy) {
    // Heading +x, side node (x, y - 1) counts when (x - 1, y - 1) is blocked: with no corner
    // cutting it could not be entered diagonally from one node back.
    if (dx != 0) return (Free(x, y - 1) && !Free(x - dx, y - 1)) || (Free(x, y + 1) && !Free(x - dx, y + 1));
    return (Free(x - 1, y) && !Free(x - 1, y - dy)) || (Free(x + 1, y) && !Free(x + 1, y - dy));
  };
  const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int k = 0; k < 4; ++k) {
    const int dx = dirs[k][0], dy = dirs[k][1];
    const int len = dx ? w_ : d_, lanes = dx ? d_ : w_;
    for (int lane = 0; lane < lanes; ++lane) {
      // Walk against the heading, so each node's run follows from the next node's.
      for (int i = len - 1; i >= 0; --i) {
        // The far end comes first for either sign: with len 5, heading +x visits 4 down to 0 and
        // heading -x visits 0 up to 4.
        const int step = (dx + dy) > 0 ? i : len - 1 - i;
        const int x = dx ? step : lane, y = dx ? lane : step;
        const int nx = x + dx, ny = y + dy;
        Run r{0, false};
        if (Free(nx, ny)) {
          if (forced(nx, ny, dx, dy)) {
            r = {1, true};
          } else {
            // In a row of 5 open nodes with nothing forced, heading +x gives steps 4, 3, 2, 1, 0,
            // all with jump false.
            const Run& next = runs_[(static_cast<size_t>(ny) * w_ + nx) * 4 + k];
            r = {static_cast<int16_t>(next.steps + 1), next.jump};
          }
        }
        runs_[(static_cast<size_t>(y) * w_ + x) * 4 + k] = r;
      }
    }
  }
}

int GridAStar::JumpStraight(int x, int y, int dx, int dy) const {
  const Run& r = runs_[(static_cast<size_t>(y) * w_ + x) * 4 + RunSlot(dx, dy)];
  // The goal on the way ends the scan before anything else does.
  const int gx = goal_ % w_, gy = goal_ / w_;
  // Distance to the goal along the heading, not positive when it lies behind or off this line. The
  // table knows nothing of goals, so a goal 3 nodes ahead in a run of 6 must be caught here.
  const int ahead = dx ? (gy == y ? (gx - x) * dx : -1) : (gx == x ? (gy - y) * dy : -1);
  if (ahead > 0 && ahead <= r.steps) return goal_;
  if (!r.jump) return -1;
  return (y + dy * r.steps) * w_ + (x + dx * r.steps);
}

int GridAStar::JumpDiagonal(int x, int y, int dx, int dy) const {
  for (;;) {
    if (!Free(x + dx, y) || !Free(x, y + dy)) return -1;  // no cutting past a blocked corner
    x += dx;
    y += dy;
    if (!Free(x, y)) return -1;
    int at = y * w_ + x;
    if (at == goal_) return at;
    // A straight jump that succeeds from here means the path may turn at this node, so the
    // diagonal stops.
    if (JumpStraight(x, y, dx, 0) >= 0 || JumpStraight(x, y, 0, dy) >= 0) return at;
  }
}

bool GridAStar::Search(const GridGraph& graph, int start, int goal, std::vector<int>& path) {
  path.clear();
  expanded_ = 0;
  const int w = graph.width_, d = graph.depth_;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(d);
  if (!graph.scanned() || start < 0 || goal < 0 || static_cast<size_t>(start) >= n || static_cast<size_t>(goal) >= n)
    return false;
  walk_ = graph.walkable_.data();
  w_ = w;
  d_ = d;
  goal_ = goal;
  if (!walk_[start] || !walk_[goal]) return false;
  // The stamp includes the graph's serial, so passing a different graph rebuilds the table too.
  if (runsStamp_ != graph.stamp() || runs_.size() != n * 4) BuildRuns(graph.stamp());
  if (g_.size() != n) {
    g_.assign(n, 0.0f);
    parent_.assign(n, -1);
    opened_.assign(n, 0);
    closed_.assign(n, 0);
    stamp_ = 0;
  }
  // A new stamp empties opened_ and closed_ without touching them. After a wrap to 0, old marks
  // could match again, so they are erased.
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

  bool found = false;
  int dirs[8][2];
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    Open cur = heap_.back();
    heap_.pop_back();
    // A node whose cost improves is pushed again instead of being moved within the heap, which
    // leaves its older entries to be dropped here.
    if (closed_[cur.node] == stamp_ || cur.g > g_[cur.node]) continue;  // stale entry
    closed_[cur.node] = stamp_;
    ++expanded_;
    if (cur.node == goal) {
      found = true;
      break;
    }
    const int x = cur.node % w, y = cur.node / w;
    // The directions worth following from here, given where the search came from.
    int count = 0;
    auto add = [&](int ddx, int ddy) {
      dirs[count][0] = ddx;
      dirs[count][1] = ddy;
      ++count;
    };
    const int p = parent_[cur.node];
    if (p < 0) {
      for (int ddx = -1; ddx <= 1; ++ddx)
        for (int ddy = -1; ddy <= 1; ++ddy)
          if ((ddx || ddy) && Free(x + ddx, y + ddy) && (!ddx || !ddy || (Free(x + ddx, y) && Free(x, y + ddy))))
            add(ddx, ddy);
    } else {
      // The parent may lie many nodes back, so only the signs of the offsets are used as the
      // heading.
      const int dx = (x > p % w) - (x < p % w), dy = (y > p / w) - (y < p / w);
      if (dx && dy) {
        const bool side = Free(x, y + dy), ahead = Free(x + dx, y);
        if (side) add(0, dy);
        if (ahead) add(dx, 0);
        if (side && ahead && Free(x + dx, y + dy)) add(dx, dy);
      } else if (dx) {
        // Without corner cutting, a turn around a blocked node goes sideways first, so open side
        // nodes are followed even when the way ahead is blocked.
        const bool next = Free(x + dx, y), up = Free(x, y + 1), down = Free(x, y - 1);
        if (next) {
          add(dx, 0);
          if (up && Free(x + dx, y + 1)) add(dx, 1);
          if (down && Free(x + dx, y - 1)) add(dx, -1);
        }
        if (up) add(0, 1);
        if (down) add(0, -1);
      } else {
        const bool next = Free(x, y + dy), right = Free(x + 1, y), left = Free(x - 1, y);
        if (next) {
          add(0, dy);
          if (right && Free(x + 1, y + dy)) add(1, dy);
          if (left && Free(x - 1, y + dy)) add(-1, dy);
        }
        if (right) add(1, 0);
        if (left) add(-1, 0);
      }
    }
    for (int k = 0; k < count; ++k) {
      const int ddx = dirs[k][0], ddy = dirs[k][1];
      const int jp = ddx && ddy ? JumpDiagonal(x, y, ddx, ddy) : JumpStraight(x, y, ddx, ddy);
      if (jp < 0 || closed_[jp] == stamp_) continue;
      const int jx = jp % w, jy = jp / w;
      const float ng = cur.g + Octile(x, y, jx, jy);
      if (opened_[jp] == stamp_ && ng >= g_[jp]) continue;
      opened_[jp] = stamp_;
      g_[jp] = ng;
      parent_[jp] = cur.node;
      heap_.push_back({ng + Octile(jx, jy, gx, gy), ng, jp});
      std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
  }
  if (!found) return false;
  // The start's parent of -1 ends the walk back; if start and goal are the same, path holds that
  // one node.
  for (int at = goal; at >= 0; at = parent_[at]) path.push_back(at);
  std::reverse(path.begin(), path.end());
  return true;
}

}  // namespace engine
