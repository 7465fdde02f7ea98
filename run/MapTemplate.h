#pragma once
#include <string>

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Run {

// The object template of a run's map: the task list with the hero, the segment window with its
// terrain painter and task placer, the terrain and decoration tilemaps, the walking grid and the
// run camera that follows the hero. The recipe comes from the run loop's current recipe when the
// map is built.
class MapTemplate {
 public:
  static constexpr const char* PrefabName = "Run Map";

  // Registers the template with the current world (again after a new world starts).
  static const engine::Prefab& Register();
  static engine::GameObject* Build();
};

}  // namespace Dunmarrow::Run
