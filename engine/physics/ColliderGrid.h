#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Bounds2D.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Collider2D;

// The broad phase: every live collider, a snapshot of their shapes taken at the last sync, and
// a uniform grid of cells over the snapshot (sorted cell keys, so nothing grows as the map
// scrolls). Colliders registered since the last sync are kept aside and read live.
class ColliderGrid {
 public:
  explicit ColliderGrid(float cellSize = 2.0f) : cellSize_(cellSize) {}

  // What a query sees of one collider.
  struct Entry {
    Collider2D* collider = nullptr;  // null once unregistered
    ColliderShape shape;
    Bounds2D box;
    int layer = 0;
    bool trigger = false;
    int id = 0;  // the collider's instance id (orders results)
    uint32_t stamp = 0;
  };

  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  // Takes a new snapshot of every live collider.
  void Rebuild();
  size_t size() const { return live_.size(); }
  size_t pendingCount() const { return pending_.size(); }
  const std::vector<Collider2D*>& live() const { return live_; }

  // Calls fn(const Entry&) once for every collider whose box meets `area`.
  template <typename Fn>
  void ForEachCandidate(const Bounds2D& area, Fn&& fn) {
    NextStamp();
    int x0, y0, x1, y1;
    if (!CellRange(area, x0, y0, x1, y1) || static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > kWideQueryCells) {
      for (auto& e : snapshot_)
        if (e.collider && e.box.Intersects(area)) fn(static_cast<const Entry&>(e));
    } else if (dense_) {
      // Cells outside the dense block hold nothing but the wide colliders.
      int cx0 = std::max(x0, denseX_), cx1 = std::min(x1, denseX_ + denseW_ - 1);
      int cy0 = std::max(y0, denseY_), cy1 = std::min(y1, denseY_ + denseH_ - 1);
      for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
          size_t cell = static_cast<size_t>(cy - denseY_) * static_cast<size_t>(denseW_) + static_cast<size_t>(cx - denseX_);
          for (uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) Visit(snapshot_[cellItems_[i]], area, fn);
        }
      for (uint32_t slot : wide_) Visit(snapshot_[slot], area, fn);
    } else {
      for (int cx = x0; cx <= x1; ++cx) {
        uint64_t lo = Key(cx, y0), hi = Key(cx, y1);
        auto it = LowerBound(lo);
        for (; it != cells_.end() && it->first <= hi; ++it) Visit(snapshot_[it->second], area, fn);
      }
      for (uint32_t slot : wide_) Visit(snapshot_[slot], area, fn);
    }
    for (Collider2D* c : pending_) {
      Entry e = LiveEntry(c);
      if (e.box.Intersects(area)) fn(static_cast<const Entry&>(e));
    }
  }

 private:
  static constexpr int64_t kWideColliderCells = 64;  // colliders spanning more cells sit in one list
  static constexpr int64_t kWideQueryCells = 4096;   // larger queries walk the whole snapshot
  static constexpr int64_t kDenseCells = 16384;      // a dense block may always be this big
  static uint64_t Key(int cx, int cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx) ^ 0x80000000u) << 32) |
           (static_cast<uint32_t>(cy) ^ 0x80000000u);
  }
  bool CellRange(const Bounds2D& b, int& x0, int& y0, int& x1, int& y1) const;
  std::vector<std::pair<uint64_t, uint32_t>>::const_iterator LowerBound(uint64_t key) const;
  static Entry LiveEntry(Collider2D* c);
  void NextStamp();
  template <typename Fn>
  void Visit(Entry& e, const Bounds2D& area, Fn& fn) {
    if (!e.collider || e.stamp == stamp_) return;
    e.stamp = stamp_;
    if (e.box.Intersects(area)) fn(static_cast<const Entry&>(e));
  }

  struct Span {
    int x0, y0, x1, y1;
  };
  void BuildDense(int minX, int minY, int maxX, int maxY);
  void BuildSorted();

  float cellSize_;
  // Dense mode (the usual case: every collider within a few thousand cells): cells in rows,
  // each cell's snapshot slots at cellItems_[cellStart_[cell] .. cellStart_[cell + 1]).
  // Otherwise sorted (cell key, slot) pairs.
  bool dense_ = false;
  int denseX_ = 0, denseY_ = 0, denseW_ = 0, denseH_ = 0;
  std::vector<uint32_t> cellStart_, cellItems_, cellCursor_;
  std::vector<Span> spans_;
  std::vector<Collider2D*> live_;
  std::vector<Collider2D*> pending_;
  std::vector<Entry> snapshot_;
  std::vector<std::pair<uint64_t, uint32_t>> cells_;
  std::vector<uint32_t> wide_;
  uint32_t stamp_ = 0;
};

}  // namespace engine
