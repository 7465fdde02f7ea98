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
  for (int i = 0; i < 2; ++i)
    if (!(std::fabs(lo[i]) < kLimit) || !(std::fabs(hi[i]) < kLimit) || hi[i] < lo[i]) return false;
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
  for (auto& e : snapshot_) e.stamp = 0;
  stamp_ = 1;
}

void ColliderGrid::Rebuild() {
  for (Collider2D* c : pending_) c->pendingIndex_ = -1;
  pending_.clear();
  snapshot_.clear();
  cells_.clear();
  wide_.clear();
  snapshot_.reserve(live_.size());
  for (Collider2D* c : live_) {
    uint32_t slot = static_cast<uint32_t>(snapshot_.size());
    c->snapshotSlot_ = static_cast<int>(slot);
    snapshot_.push_back(LiveEntry(c));
    int x0, y0, x1, y1;
    const Bounds2D& b = snapshot_.back().box;
    if (!CellRange(b, x0, y0, x1, y1) || static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kWideColliderCells) {
      wide_.push_back(slot);
      continue;
    }
    for (int cx = x0; cx <= x1; ++cx)
      for (int cy = y0; cy <= y1; ++cy) cells_.emplace_back(Key(cx, cy), slot);
  }
  std::sort(cells_.begin(), cells_.end());
}

}  // namespace engine
