#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Collider2D;
class ColliderGrid;

// Keeps the pairs of (trigger, other collider) that overlap and tells the handlers on both
// objects when a pair begins or ends.
class TriggerTracker {
 public:
  // Finds this frame's pairs in a freshly synced grid and calls the enter and exit hooks.
  void Update(ColliderGrid& grid);
  // A collider left the world: its pairs end now, with exit hooks when `notify`.
  void Forget(Collider2D* c, bool notify);
  size_t pairCount() const { return pairs_.size(); }
  void Clear() { pairs_.clear(); }

 private:
  struct Pair {
    uint64_t key = 0;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    Ref<Collider2D> ra, rb;
  };
  static Pair MakePair(Collider2D* x, Collider2D* y);
  static void Deliver(const std::vector<Pair>& pairs, bool enter, const Collider2D* leaving);
  static void Notify(const Ref<Collider2D>& host, const Ref<Collider2D>& other, bool enter);

  std::vector<Pair> pairs_;  // sorted by key
  std::vector<Pair> found_;
};

}  // namespace engine
