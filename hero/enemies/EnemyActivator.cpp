/*
 * Decides after the updates which registered enemies are active: those in the padded camera view,
 * those with the hero or a fighting Wisp within their vision range, and those already engaged.
 * entries_ and enemies_ run in parallel and share their indices. activeSet_ and activeEnemies_
 * hold the same enemies, the set for fast lookups and the list for callers to walk. Registration
 * changes all four, and each pass then refreshes the active pair.
 */
#include "hero/enemies/EnemyActivator.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "hero/HeroController.h"
#include "hero/enemies/Enemy.h"
#include "hero/enemies/EnemyData.h"

namespace Dunmarrow::Enemies {

using engine::Vec2;

// Hands out the live list, not a copy. Register, Unregister and a pass can change it, so iterators
// into it must not be kept across those calls.
const std::vector<Enemy*>* EnemyActivator::ActiveEnemies() {
  EnemyActivator* a = Instance();
  return a ? &a->activeEnemies_ : nullptr;
}

void EnemyActivator::Awake() {
  Singleton::Awake();
  // A duplicate that isn't the singleton stops here and never subscribes, so it runs no passes
  // from the event.
  if (Instance() != this) return;
  if (!cam) cam = GetComponent<engine::Camera>();
  afterToken_ = engine::Runtime::Current().onAfterUpdates.Subscribe([this] { RunPass(); }, this);
}

void EnemyActivator::OnDestroy() {
  engine::Runtime::Current().onAfterUpdates.Unsubscribe(afterToken_);
  afterToken_ = 0;
  Singleton::OnDestroy();
}

void EnemyActivator::Register(Enemy* enemy) {
  if (!enemy) return;
  if (std::find(enemies_.begin(), enemies_.end(), enemy) != enemies_.end()) return;
  // The Ref tells a pass whether the enemy still exists; the raw pointer beside it remains as the
  // key for the set once the Ref is empty.
  entries_.push_back({enemy, engine::Ref<Enemy>(enemy)});
  enemies_.push_back(enemy);
  // A new enemy starts active; the next pass decides.
  if (activeSet_.insert(enemy).second) activeEnemies_.push_back(enemy);
}

void EnemyActivator::Unregister(Enemy* enemy) {
  if (!enemy) return;
  auto it = std::find(enemies_.begin(), enemies_.end(), enemy);
  if (it != enemies_.end()) RemoveAt(static_cast<size_t>(it - enemies_.begin()));
  if (activeSet_.erase(enemy) > 0) std::erase(activeEnemies_, enemy);
}

// Both lists must lose the same index, or later entries would no longer match their enemies.
void EnemyActivator::RemoveAt(size_t i) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  enemies_.erase(enemies_.begin() + static_cast<std::ptrdiff_t>(i));
}

void EnemyActivator::RunPass() {
  engine::Camera* c = cam.get();
  if (!c) return;
  const Vec2 centre = c->viewCentre();
  const Vec2 half = c->halfExtents();
  RunPass(Vec2{centre.x - half.x, centre.y - half.y}, Vec2{centre.x + half.x, centre.y + half.y});
}

void EnemyActivator::RunPass(Vec2 viewMin, Vec2 viewMax) {
  const float pad = activationPadding;
  // The corners may come in either order. With x from -10 to 10 and a padding of 3, enemies from
  // -13 to 13 count as in view.
  const float minX = std::min(viewMin.x, viewMax.x) - pad, maxX = std::max(viewMin.x, viewMax.x) + pad;
  const float minY = std::min(viewMin.y, viewMax.y) - pad, maxY = std::max(viewMin.y, viewMax.y) + pad;

  Hero::HeroController* hero = Hero::HeroController::Instance();
  const bool heroTakesPart = hero && hero->gameObject()->activeInHierarchy() && hero->isActiveAndEnabled();
  const Vec2 heroPos = heroTakesPart ? hero->gameObject()->position() : Vec2{};
  // The fighting Wisps' positions, gathered once for the whole pass.
  std::vector<Vec2> wisps;
  if (Enemy::CombatWisps) {
    for (Hero::HeroBase* w : Enemy::CombatWisps())
      if (w && !w->isDestroyed() && w->isActiveAndEnabled()) wisps.push_back(w->gameObject()->position());
  }

  bool dropped = false;
  // Runs backwards so that RemoveAt(i) shifts only entries that were already handled.
  for (size_t i = entries_.size(); i-- > 0;) {
    Enemy* enemy = entries_[i].ref.get();
    if (!enemy) {
      // Gone without its disable hook: forget it without touching it.
      const Enemy* stale = entries_[i].enemy;
      RemoveAt(i);
      if (activeSet_.erase(stale) > 0) dropped = true;
      continue;
    }
    const Vec2 p = enemy->gameObject()->position();
    bool active = p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    if (!active) {
      // Only enemies outside the view get here. The hero is tested first, then the Wisps until one
      // is close enough; an enemy without data has no range to test.
      if (const EnemyData* type = enemy->Stats()) {
        const float r = type->visionRange;
        if (heroTakesPart && Vec2::Distance(p, heroPos) <= r) active = true;
        for (size_t k = 0; !active && k < wisps.size(); ++k)
          if (Vec2::Distance(p, wisps[k]) <= r) active = true;
      }
      if (!active) active = enemy->IsEngaged();
    }
    enemy->SetActiveState(active);
    if (active) {
      if (activeSet_.insert(enemy).second) activeEnemies_.push_back(enemy);
    } else if (activeSet_.erase(enemy) > 0) {
      dropped = true;
    }
  }
  // Cleans the list in one sweep after the loop instead of searching it for each dropped enemy.
  // The set already holds the result, and the remaining enemies keep their order.
  if (dropped) std::erase_if(activeEnemies_, [this](const Enemy* e) { return activeSet_.count(e) == 0; });
}

}  // namespace Dunmarrow::Enemies
