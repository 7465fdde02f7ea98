/*
 * Decides after each frame's updates which registered enemies keep running. Register and
 * Unregister maintain the lists, and the pass tests each enemy against the padded view, then the
 * hero and Wisps, then its own engagement, and hands the result to SetActiveState. Enemies that
 * switch on join the active list during the pass, while those that switch off are collected and
 * taken out together at the end.
 */
#include "actors/enemies/EnemyActivator.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "actors/hero/HeroController.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyData.h"

namespace Dunmarrow::Enemies {

using engine::Vec2;

const std::vector<Enemy*>* EnemyActivator::ActiveEnemies() {
  EnemyActivator* a = Instance();
  return a ? &a->activeEnemies_ : nullptr;
}

void EnemyActivator::Awake() {
  Singleton::Awake();
  // A surplus instance stops here without subscribing, so only the singleton runs the pass.
  if (Instance() != this) return;
  if (!cam) cam = GetComponent<engine::Camera>();
  afterToken_ = engine::Runtime::Current().onAfterUpdates.Subscribe([this] { RunPass(); }, this);
}

void EnemyActivator::OnDestroy() {
  // The subscribed lambda holds a raw this, so it must not outlive the object.
  engine::Runtime::Current().onAfterUpdates.Unsubscribe(afterToken_);
  afterToken_ = 0;
  Singleton::OnDestroy();
}

void EnemyActivator::Register(Enemy* enemy) {
  if (!enemy) return;
  if (std::find(enemies_.begin(), enemies_.end(), enemy) != enemies_.end()) return;
  // A new enemy starts active; the next pass decides.
  entries_.push_back({enemy, engine::Ref<Enemy>(enemy), true});
  enemies_.push_back(enemy);
  activeEnemies_.push_back(enemy);
}

void EnemyActivator::Unregister(Enemy* enemy) {
  if (!enemy) return;
  auto it = std::find(enemies_.begin(), enemies_.end(), enemy);
  if (it == enemies_.end()) return;
  const size_t i = static_cast<size_t>(it - enemies_.begin());
  // Read before RemoveAt, which erases the entry holding the flag.
  const bool wasActive = entries_[i].active;
  RemoveAt(i);
  if (wasActive) std::erase(activeEnemies_, enemy);
}

EnemyActivator::Entry* EnemyActivator::Find(const Enemy* enemy) {
  auto it = std::find(enemies_.begin(), enemies_.end(), enemy);
  return it == enemies_.end() ? nullptr : &entries_[static_cast<size_t>(it - enemies_.begin())];
}

// Erases the same index from both lists, because Find and Unregister locate an entry by its
// position in enemies_.
void EnemyActivator::RemoveAt(size_t i) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  enemies_.erase(enemies_.begin() + static_cast<std::ptrdiff_t>(i));
}

void EnemyActivator::DropFromActive(std::vector<const Enemy*>& dropped) {
  if (dropped.empty()) return;
  // Sorting allows one sweep with a binary search per active enemy instead of a full search per
  // dropped one. Pointers are only compared, not followed, so destroyed enemies may be among them.
  std::sort(dropped.begin(), dropped.end());
  std::erase_if(activeEnemies_,
                [&](const Enemy* e) { return std::binary_search(dropped.begin(), dropped.end(), e); });
  dropped.clear();
}

void EnemyActivator::RunPass() {
  engine::Camera* c = cam.get();
  // Without a camera the pass is skipped and enemies keep their last state.
  if (!c) return;
  const Vec2 centre = c->viewCentre();
  const Vec2 half = c->halfExtents();
  RunPass(Vec2{centre.x - half.x, centre.y - half.y}, Vec2{centre.x + half.x, centre.y + half.y});
}

void EnemyActivator::RunPass(Vec2 viewMin, Vec2 viewMax) {
  const float pad = activationPadding;
  // The corners may come in either order. A view from x -8 to 8 with padding 2 covers -10 to 10,
  // edges included.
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

  dropped_.clear();
  // Runs backwards so that removing entry i shifts only entries already visited.
  for (size_t i = entries_.size(); i-- > 0;) {
    Entry& entry = entries_[i];
    Enemy* enemy = entry.ref.get();
    if (!enemy) {
      // Gone without its disable hook: forget it without touching it.
      if (entry.active) dropped_.push_back(entry.enemy);
      RemoveAt(i);
      continue;
    }
    const Vec2 p = enemy->gameObject()->position();
    bool active = p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    // Distances are measured only for enemies outside the view. One without a type has no vision
    // range, yet being engaged still keeps it on.
    if (!active) {
      if (const EnemyData* type = enemy->Stats()) {
        const float r = type->visionRange;
        if (heroTakesPart && Vec2::Distance(p, heroPos) <= r) active = true;
        for (size_t k = 0; !active && k < wisps.size(); ++k)
          if (Vec2::Distance(p, wisps[k]) <= r) active = true;
      }
      if (!active) active = enemy->IsEngaged();
    }
    enemy->SetActiveState(active);
    // Look the entry up again: SetActiveState may have reached back into Register or Unregister.
    Entry* e = i < entries_.size() && entries_[i].enemy == enemy ? &entries_[i] : Find(enemy);
    if (!e) continue;
    // Only a change of state touches the active list, so an enemy that stays active is not added
    // twice.
    if (active && !e->active) {
      e->active = true;
      activeEnemies_.push_back(enemy);
    } else if (!active && e->active) {
      e->active = false;
      dropped_.push_back(enemy);
    }
  }
  DropFromActive(dropped_);
}

}  // namespace Dunmarrow::Enemies
