/*
 * Sorts colliders into grid cells so that a query looks at few of them. Add and Remove keep the
 * live list; Rebuild turns it into a snapshot with one span of cells per collider, then files the
 * spans in a dense cell array or, when they spread too far, in sorted key pairs. Each collider
 * stores its own index in the live, pending and snapshot lists, so removal needs no search, and
 * indices and lists must change together.
 */
#include "engine/physics/ColliderGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"

namespace engine {

void ColliderGrid::Add(Collider2D* c) {
  if (!c || c->registeredIndex_ >= 0) return;
  c->registeredIndex_ = static_cast<int>(live_.size());
  live_.push_back(c);
  c->pendingIndex_ = static_cast<int>(pending_.size());
  pending_.push_back(c);
}

void ColliderGrid::Remove(Collider2D* c) {
  if (!c || c->registeredIndex_ < 0) return;
  size_t i = static_cast<size_t>(c->registeredIndex_);
  if (i < live_.size() && live_[i] == c) {
    // The last entry fills the gap. When c is itself the last, this assigns it to itself, and the
    // -1 written below replaces the index set here.
    live_[i] = live_.back();
    live_[i]->registeredIndex_ = static_cast<int>(i);
    live_.pop_back();
  }
  c->registeredIndex_ = -1;
  if (c->pendingIndex_ >= 0) {
    size_t p = static_cast<size_t>(c->pendingIndex_);
    if (p < pending_.size() && pending_[p] == c) {
      pending_[p] = pending_.back();
      pending_[p]->pendingIndex_ = static_cast<int>(p);
      pending_.pop_back();
    }
    c->pendingIndex_ = -1;
  }
  if (c->snapshotSlot_ >= 0) {
    size_t s = static_cast<size_t>(c->snapshotSlot_);
    // The slot is blanked, not erased, because the cell lists refer to entries by slot number.
    if (s < snapshot_.size() && snapshot_[s].collider == c) snapshot_[s].collider = nullptr;
    c->snapshotSlot_ = -1;
  }
}

ColliderGrid::Entry ColliderGrid::LiveEntry(Collider2D* c) {
  Entry e;
  e.collider = c;
  e.shape = c->WorldShape();
  e.box = e.shape.Bounds();
  e.layer = c->layer();
  e.trigger = c->isTrigger;
  e.id = c->GetInstanceID();
  return e;
}

bool ColliderGrid::CellRange(const Bounds2D& b, int& x0, int& y0, int& x1, int& y1) const {
  // Far outside any map (or not finite): report "no cell range" so callers fall back to a walk.
  constexpr float kLimit = 1e8f;
  float lo[2] = {b.min.x / cellSize_, b.min.y / cellSize_};
  float hi[2] = {b.max.x / cellSize_, b.max.y / cellSize_};
  // Negated comparisons make NaN fail too, and the limit keeps the casts to int below in range.
  for (int i = 0; i < 2; ++i)
    if (!(std::fabs(lo[i]) < kLimit) || !(std::fabs(hi[i]) < kLimit) || hi[i] < lo[i]) return false;
  // floor, not truncation: with 2-unit cells, x = -0.5 belongs to cell -1, not 0.
  x0 = static_cast<int>(std::floor(lo[0]));
  y0 = static_cast<int>(std::floor(lo[1]));
  x1 = static_cast<int>(std::floor(hi[0]));
  y1 = static_cast<int>(std::floor(hi[1]));
  return true;
}

std::vector<std::pair<uint64_t, uint32_t>>::const_iterator ColliderGrid::LowerBound(uint64_t key) const {
  return std::lower_bound(cells_.begin(), cells_.end(), key,
                          [](const std::pair<uint64_t, uint32_t>& a, uint64_t k) { return a.first < k; });
}

void ColliderGrid::NextStamp() {
  if (++stamp_ != 0) return;
  // After the counter wraps, an old stamp could equal a new one and hide an entry from a query.
  for (auto& e : snapshot_) e.stamp = 0;
  stamp_ = 1;
}

void ColliderGrid::Rebuild() {
  for (Collider2D* c : pending_) c->pendingIndex_ = -1;
  pending_.clear();
  snapshot_.clear();
  spans_.clear();
  wide_.clear();
  snapshot_.reserve(live_.size());
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  for (Collider2D* c : live_) {
    uint32_t slot = static_cast<uint32_t>(snapshot_.size());
    c->snapshotSlot_ = static_cast<int>(slot);
    snapshot_.push_back(LiveEntry(c));
    // An inverted span (0 to -1) makes the builders' loops run zero times, so a wide collider
    // fills no cell yet keeps spans_ aligned with the slots.
    Span sp{0, 0, -1, -1};
    if (!CellRange(snapshot_.back().box, sp.x0, sp.y0, sp.x1, sp.y1) ||
        static_cast<int64_t>(sp.x1 - sp.x0 + 1) * (sp.y1 - sp.y0 + 1) > kWideColliderCells) {
      wide_.push_back(slot);
      sp = {0, 0, -1, -1};
    } else if (maxX < minX) {
      minX = sp.x0, minY = sp.y0, maxX = sp.x1, maxY = sp.y1;
    } else {
      minX = std::min(minX, sp.x0), minY = std::min(minY, sp.y0);
      maxX = std::max(maxX, sp.x1), maxY = std::max(maxY, sp.y1);
    }
    spans_.push_back(sp);
  }
  int64_t area = maxX < minX ? 0 : static_cast<int64_t>(maxX - minX + 1) * (maxY - minY + 1);
  // 100 colliders may use max(16384, 800) = 16384 cells; from 2049 colliders on, 8 cells per
  // collider is the larger limit.
  dense_ = area <= std::max<int64_t>(kDenseCells, 8 * static_cast<int64_t>(live_.size()));
  if (dense_) BuildDense(minX, minY, maxX, maxY);
  else BuildSorted();
}

void ColliderGrid::BuildDense(int minX, int minY, int maxX, int maxY) {
  cells_.clear();
  denseX_ = minX;
  denseY_ = minY;
  denseW_ = std::max(0, maxX - minX + 1);
  denseH_ = std::max(0, maxY - minY + 1);
  const size_t cells = static_cast<size_t>(denseW_) * static_cast<size_t>(denseH_);
  cellStart_.assign(cells + 1, 0);
  auto cellOf = [&](int cx, int cy) {
    return static_cast<size_t>(cy - denseY_) * static_cast<size_t>(denseW_) + static_cast<size_t>(cx - denseX_);
  };
  // Counting sort by cell: count, prefix sums, then place.
  for (const Span& sp : spans_)
    for (int cy = sp.y0; cy <= sp.y1; ++cy)
      for (int cx = sp.x0; cx <= sp.x1; ++cx) ++cellStart_[cellOf(cx, cy) + 1];
  // Counts were stored one place late, so counts 2, 0, 3 stand as 0, 2, 0, 3 and sum to the starts
  // 0, 2, 2, 5, the last being the total.
  for (size_t i = 1; i <= cells; ++i) cellStart_[i] += cellStart_[i - 1];
  cellItems_.resize(cellStart_[cells]);
  std::vector<uint32_t>& cursor = cellCursor_;
  // Placing advances a copy, since queries need the starts in cellStart_ unchanged.
  cursor.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t slot = 0; slot < spans_.size(); ++slot) {
    const Span& sp = spans_[slot];
    for (int cy = sp.y0; cy <= sp.y1; ++cy)
      for (int cx = sp.x0; cx <= sp.x1; ++cx) cellItems_[cursor[cellOf(cx, cy)]++] = slot;
  }
}

void ColliderGrid::BuildSorted() {
  cells_.clear();
  cellStart_.clear();
  cellItems_.clear();
  for (uint32_t slot = 0; slot < spans_.size(); ++slot) {
    const Span& sp = spans_[slot];
    for (int cx = sp.x0; cx <= sp.x1; ++cx)
      for (int cy = sp.y0; cy <= sp.y1; ++cy) cells_.emplace_back(Key(cx, cy), slot);
  }
  // Keys order by column, then row, so a query reads its rows of one column as a single run.
  std::sort(cells_.begin(), cells_.end());
}

}  // namespace engine
