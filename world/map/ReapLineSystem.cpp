/*
 * Keeps a dashed vertical line at the x where the reap distance lies. Create builds the line and
 * the component that moves it; Start places the line at once, then a routine recomputes the
 * distance at intervals and moves the line only when it has changed.
 */
#include "world/map/ReapLineSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/draw/SpriteRenderer.h"
#include "world/services/IBuffManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::MapGeneration {

ReapLineSystem* ReapLineSystem::Create(engine::GameObject* map, int rows) {
  engine::GameObject* holder = engine::GameObject::Create("ReapLineSystem", map);
  engine::GameObject* line = engine::GameObject::Create("Reap Line", map);
  // Faint, under the hero and the enemies: a mark on the ground, not a wall.
  const engine::Color tint{1, 1, 1, 0.7f};
  // Dashes sit one unit apart, at local y 0 to rows - 1, so moving the parent shifts them all.
  for (int row = 0; row < rows; ++row) {
    engine::GameObject* dash = engine::GameObject::Create("Dash", line);
    dash->setLocalPosition({0, static_cast<float>(row)});
    auto* r = dash->AddComponent<engine::SpriteRenderer>();
    r->setSprite("reap_line:dash");
    r->setSortingLayer("Decoration");
    r->sortingOrder = 50;
    r->color = tint;
  }
  auto* system = holder->AddComponent<ReapLineSystem>();
  system->reapLine = line;
  return system;
}

// A best run of 200 with multiplier 1.5 and bonus 10 gives 310. Without a tracker the bonus is not
// added either.
float ReapLineSystem::ReapDistance(const Stats::GameplayStatTracker* tracker, const Services::IBuffManager& buffs) {
  if (!tracker) return 0;
  return tracker->MaxRunDistance() * buffs.MaxDistanceMultiplier() + buffs.MaxDistanceFlatBonus();
}

float ReapLineSystem::ComputeReapDistance() const {
  return ReapDistance(Stats::GameplayStatTracker::Instance(), Services::IBuffManager::Get());
}

void ReapLineSystem::UpdateLine() {
  engine::GameObject* line = reapLine.get();
  if (!line) return;
  engine::Vec2 p = line->position();
  p.x = cachedDistance_;
  line->setPosition(p);
}

void ReapLineSystem::CheckReapDistance() {
  const float r = ComputeReapDistance();
  // The tolerance scales with the distance, about 0.0003 at 300. The tiny floor keeps it above
  // zero when both values are 0, where the strict comparison would otherwise never hold.
  const float tolerance =
      std::max(1e-6f * std::max(std::fabs(r), std::fabs(cachedDistance_)), 8 * std::numeric_limits<float>::min());
  if (std::fabs(r - cachedDistance_) < tolerance) return;
  cachedDistance_ = r;
  UpdateLine();
}

void ReapLineSystem::Start() {
  // Done before the routine starts, because CheckLoop waits a full interval before its first
  // check.
  cachedDistance_ = ComputeReapDistance();
  UpdateLine();
  StartRoutine(CheckLoop());
}

engine::Routine ReapLineSystem::CheckLoop() {
  for (;;) {
    co_await engine::WaitForSeconds{CheckInterval};
    CheckReapDistance();
  }
}

}  // namespace Dunmarrow::MapGeneration
