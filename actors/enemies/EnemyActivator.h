#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "foundation/utilities/Singleton.h"

namespace engine {
class Camera;
}

namespace Dunmarrow::Enemies {

class Enemy;

// Keeps an enemy's behaviour on only while it can matter: inside the camera's view widened
// by activationPadding, with the hero or a fighting Wisp within its vision, or while it is
// engaged. Sits on the camera's object; the pass runs after the frame's updates.
class EnemyActivator : public Utilities::Singleton<EnemyActivator> {
 public:
  float activationPadding = 2;
  engine::Ref<engine::Camera> cam;

  // Null without an activator.
  static const std::vector<Enemy*>* ActiveEnemies();

  void Awake() override;
  void OnDestroy() override;

  void Register(Enemy* enemy);
  void Unregister(Enemy* enemy);

  // One pass over the registered enemies (after each frame; public for tests and benchmarks).
  void RunPass();
  // The same pass over an explicit view rectangle (before padding).
  void RunPass(engine::Vec2 viewMin, engine::Vec2 viewMax);

  const std::vector<Enemy*>& Enemies() const { return enemies_; }
  const std::vector<Enemy*>& Active() const { return activeEnemies_; }

 private:
  struct Entry {
    Enemy* enemy = nullptr;
    engine::Ref<Enemy> ref;  // reads as null once the enemy is destroyed
    bool active = false;     // listed in activeEnemies_
  };
  void RemoveAt(size_t i);
  Entry* Find(const Enemy* enemy);
  // Takes the given enemies out of activeEnemies_, keeping the order of the rest.
  void DropFromActive(std::vector<const Enemy*>& dropped);

  std::vector<Entry> entries_;
  std::vector<Enemy*> enemies_;  // the same order as entries_
  std::vector<Enemy*> activeEnemies_;
  std::vector<const Enemy*> dropped_;  // scratch of a pass
  engine::EventToken afterToken_ = 0;
};

}  // namespace Dunmarrow::Enemies
