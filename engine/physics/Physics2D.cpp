/*
 * Answers overlap queries and drives trigger callbacks over one process-wide state. Colliders
 * register as they are enabled; a query first makes sure the snapshot is from this frame, then
 * takes candidates from the grid, filters them by layer, trigger flag and exact shape, and hands
 * them out ordered by instance id. A collider moved after the snapshot is still seen at its old
 * place until a new one is taken. The runtime's update hook takes a fresh snapshot and passes the
 * grid to the trigger tracker.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ColliderGrid.h"
#include "engine/physics/TriggerTracker.h"

namespace engine {

struct Physics2D::State {
  ColliderGrid grid;
  TriggerTracker triggers;
  bool synced = false;
  int64_t syncedFrame = -1;
  std::weak_ptr<int> hook;  // expires with the runtime whose frame calls the trigger pass
  std::vector<std::pair<int, Collider2D*>> hits;
};

namespace {
// Above this many colliders switched on since the last sync, a query takes a new snapshot
// instead of reading them one by one.
constexpr size_t kPendingLimit = 32;
}  // namespace

Physics2D::State& Physics2D::state() {
  // Never freed: colliders of a runtime torn down at exit still unregister here.
  static State* s = new State();
  return *s;
}

void Physics2D::EnsureHooked() {
  State& s = state();
  if (!s.hook.expired()) return;
  auto token = std::make_shared<int>(0);
  s.hook = token;
  // The token lives on only in the subscribed handler, so when a runtime drops its handlers the
  // weak hook expires and the next call subscribes to the current runtime.
  Runtime::Current().onAfterUpdates.Subscribe([token] { Physics2D::UpdateTriggers(); });
}

void Physics2D::EnsureSynced() {
  State& s = state();
  EnsureHooked();
  int64_t frame = Time::frameCount();
  // The first query of a frame pays for the rebuild and later ones reuse it, reading up to 32
  // newly enabled colliders live; a 33rd forces another rebuild.
  if (!s.synced || s.syncedFrame != frame || s.grid.pendingCount() > kPendingLimit) {
    s.grid.Rebuild();
    s.synced = true;
    s.syncedFrame = frame;
  }
}

void Physics2D::Register(Collider2D* c) {
  EnsureHooked();
  state().grid.Add(c);
}

void Physics2D::Unregister(Collider2D* c, bool notify) {
  State& s = state();
  s.grid.Remove(c);
  s.triggers.Forget(c, notify);
}

void Physics2D::SyncTransforms() {
  State& s = state();
  EnsureHooked();
  s.grid.Rebuild();
  s.synced = true;
  s.syncedFrame = Time::frameCount();
}

void Physics2D::UpdateTriggers() {
  State& s = state();
  // Open pairs count as well, since a collider whose isTrigger was just cleared may still be in
  // one.
  bool anyTrigger = s.triggers.pairCount() > 0;
  for (Collider2D* c : s.grid.live())
    if (c->isTrigger) {
      anyTrigger = true;
      break;
    }
  if (!anyTrigger) return;
  // Objects may have moved since a query synced earlier in this frame, so the snapshot is retaken
  // unconditionally.
  SyncTransforms();
  s.triggers.Update(s.grid);
}

size_t Physics2D::colliderCount() { return state().grid.size(); }

size_t Physics2D::triggerPairCount() { return state().triggers.pairCount(); }

namespace {
template <typename Test>
void Gather(ColliderGrid& grid, const Bounds2D& area, LayerMask mask, bool withTriggers, Test&& test,
            std::vector<std::pair<int, Collider2D*>>& hits) {
  hits.clear();
  grid.ForEachCandidate(area, [&](const ColliderGrid::Entry& e) {
    if (!mask.Contains(e.layer)) return;
    if (e.trigger && !withTriggers) return;
    if (test(e.shape)) hits.emplace_back(e.id, e.collider);
  });
  // The grid yields candidates in cell order, which changes with position; sorting by id makes the
  // result, and which hits fit a short span, repeatable.
  std::sort(hits.begin(), hits.end());
}

int CopyOut(const std::vector<std::pair<int, Collider2D*>>& hits, std::span<Collider2D*> results) {
  size_t n = std::min(hits.size(), results.size());
  for (size_t i = 0; i < n; ++i) results[i] = hits[i].second;
  return static_cast<int>(n);
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

int Physics2D::OverlapPoint(Vec2 point, std::span<Collider2D*> results, LayerMask mask, QueryTriggers triggers) {
  if (results.empty() || mask.empty() || !Finite(point)) return 0;
  EnsureSynced();
  State& s = state();
  Gather(s.grid, Bounds2D{point, point}, mask, WantTriggers(triggers),
         [&](const ColliderShape& sh) { return sh.ContainsPoint(point); }, s.hits);
  return CopyOut(s.hits, results);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, LayerMask mask, QueryTriggers triggers) {
  Collider2D* one[1] = {nullptr};
  // With room for one result, this returns the hit with the lowest instance id, not the nearest
  // one.
  return OverlapPoint(point, std::span<Collider2D*>(one), mask, triggers) > 0 ? one[0] : nullptr;
}

int Physics2D::OverlapCircle(Vec2 center, float radius, std::span<Collider2D*> results, LayerMask mask,
                             QueryTriggers triggers) {
  if (results.empty() || mask.empty() || !Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return 0;
  EnsureSynced();
  State& s = state();
  Bounds2D area{center - Vec2{radius, radius}, center + Vec2{radius, radius}};
  Gather(s.grid, area, mask, WantTriggers(triggers),
         [&](const ColliderShape& sh) { return sh.OverlapsCircle(center, radius); }, s.hits);
  return CopyOut(s.hits, results);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask, QueryTriggers triggers) {
  Collider2D* one[1] = {nullptr};
  return OverlapCircle(center, radius, std::span<Collider2D*>(one), mask, triggers) > 0 ? one[0] : nullptr;
}

int Physics2D::OverlapArea(Vec2 cornerA, Vec2 cornerB, std::vector<Collider2D*>& results, LayerMask mask,
                           QueryTriggers triggers) {
  // Cleared before the early return, so that old results are not mistaken for hits.
  results.clear();
  if (mask.empty() || !Finite(cornerA) || !Finite(cornerB)) return 0;
  EnsureSynced();
  State& s = state();
  Bounds2D area = Bounds2D::FromCorners(cornerA, cornerB);
  ColliderShape box = ColliderShape::Box(area.center(), area.size());
  // The grid compares bounding boxes only; the exact test drops, for instance, a circle whose box
  // reaches into the area with just an empty corner.
  Gather(s.grid, area, mask, WantTriggers(triggers), [&](const ColliderShape& sh) { return sh.Overlaps(box); },
         s.hits);
  results.reserve(s.hits.size());
  for (auto& h : s.hits) results.push_back(h.second);
  return static_cast<int>(results.size());
}

}  // namespace engine
