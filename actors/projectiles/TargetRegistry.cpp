/*
 * Keeps a list of references to targetable objects and answers layer-filtered and nearest-object
 * queries over it. FindClosest builds on GetTargets, which also sweeps out entries whose object is
 * gone, so targets need not unregister before they are destroyed. Instance caches one registry
 * with its life token and searches the scene again once that token has expired.
 */
#include "actors/projectiles/TargetRegistry.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"

namespace Dunmarrow {

TargetRegistry* TargetRegistry::Instance() {
  if (!instanceLife_.expired() && instance_) return instance_;
  TargetRegistry* found = engine::Runtime::Current().FindObjectOfType<TargetRegistry>(true);
  instance_ = found;
  instanceLife_ = found ? std::weak_ptr<int>(found->life()) : std::weak_ptr<int>();
  return found;
}

void TargetRegistry::Awake() {
  if (instanceLife_.expired() || !instance_) {
    instance_ = this;
    instanceLife_ = life();
  }
}

void TargetRegistry::OnDestroy() {
  // Another registry being destroyed must leave the cached one in place.
  if (instance_ == this) {
    instance_ = nullptr;
    instanceLife_.reset();
  }
}

void TargetRegistry::Register(engine::GameObject* target) {
  if (!target) return;
  // A repeated registration keeps the single entry at its first position, which matters because
  // list order settles ties in FindClosest.
  for (auto& t : targets_)
    if (t.get() == target) return;
  targets_.emplace_back(target);
}

void TargetRegistry::Unregister(engine::GameObject* target) {
  if (!target) return;
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](auto& t) { return t.get() == target; }),
                 targets_.end());
}

std::vector<engine::GameObject*> TargetRegistry::GetTargets(engine::LayerMask mask) {
  const auto snapshot = targets_;
  std::vector<engine::GameObject*> out;
  bool sawDestroyed = false;
  for (const auto& t : snapshot) {
    engine::GameObject* g = t.get();
    if (!g) {
      sawDestroyed = true;
      continue;
    }
    if (mask.Contains(g->layer)) out.push_back(g);
  }
  if (sawDestroyed)
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](auto& t) { return !t.get(); }),
                   targets_.end());
  return out;
}

engine::GameObject* TargetRegistry::FindClosest(engine::Vec2 position, engine::LayerMask mask,
                                                engine::GameObject* ignore) {
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (engine::GameObject* g : GetTargets(mask)) {
    if (g == ignore) continue;
    const engine::Vec2 d = g->position() - position;
    // Squared distance sorts the same way as true distance: offsets (3, 4) and (0, 6) compare as
    // 25 and 36.
    const float dist = d.x * d.x + d.y * d.y;
    if (dist < bestDistance) {
      bestDistance = dist;
      best = g;
    }
  }
  return best;
}

}  // namespace Dunmarrow
