#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider2D;

// Whether a query reports trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// Point, circle and area queries against the live colliders, and the per-frame trigger pass.
// The world holds a snapshot of collider shapes taken once per frame (at the first query of a
// frame) or by SyncTransforms(); colliders switched on since then are read as they are now, and
// colliders switched off drop out at once. Results are ordered by instance id, so a seeded run
// places the same things in the same spots.
class Physics2D {
 public:
  // The global trigger switch that QueryTriggers::UseGlobal follows.
  static inline bool queriesHitTriggers = true;

  // The first (lowest id) collider that contains the point, or null.
  static Collider2D* OverlapPoint(Vec2 point, LayerMask mask = LayerMask::Everything(),
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Fills `results` with up to results.size() colliders containing the point; returns the count.
  static int OverlapPoint(Vec2 point, std::span<Collider2D*> results, LayerMask mask = LayerMask::Everything(),
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
  static Collider2D* OverlapCircle(Vec2 center, float radius, LayerMask mask = LayerMask::Everything(),
                                   QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Fills `results` with up to results.size() colliders that meet the circle; returns the count.
  // A negative or non-finite radius finds nothing.
  static int OverlapCircle(Vec2 center, float radius, std::span<Collider2D*> results,
                           LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every collider that meets the axis-aligned box between the two corners, into a growing list
  // (cleared first); returns the count. For wide sweeps such as a grid scan.
  static int OverlapArea(Vec2 cornerA, Vec2 cornerB, std::vector<Collider2D*>& results,
                         LayerMask mask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Applies every pending transform change to the physics world now.
  static void SyncTransforms();
  // The trigger pass; the runtime calls it once per frame after the late updates.
  static void UpdateTriggers();
  static size_t colliderCount();
  static size_t triggerPairCount();

 private:
  friend class Collider2D;
  struct State;
  static State& state();
  static void Register(Collider2D* c);
  static void Unregister(Collider2D* c, bool notify);
  static void EnsureHooked();
  static void EnsureSynced();
  static bool WantTriggers(QueryTriggers t) {
    return t == QueryTriggers::Collide || (t == QueryTriggers::UseGlobal && queriesHitTriggers);
  }
};

}  // namespace engine
