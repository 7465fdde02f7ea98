#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/PathfindingPause.h"

namespace engine {

// The path-finding service of a scene: holds the walking graph that agents plan on.
// The most recently enabled live instance is the active one.
class Pathfinder : public Component {
 public:
  ~Pathfinder() override;

  static Pathfinder* active();
  // The active instance's grid graph, or null.
  static GridGraph* ActiveGraph();

  GridGraph* gridGraph() const { return grid_.get(); }
  // Creates the grid graph when there is none; returns it.
  GridGraph& AddGridGraph();
  void RemoveGridGraph() { grid_.reset(); }

  // Scan the graph when the scene starts.
  bool scanOnStartup = true;
  void Scan();

  // Agents hold their searches while any pause is held.
  [[nodiscard]] PathfindingPause PausePathfinding() { return PathfindingPause(this); }
  bool pathfindingPaused() const { return pauseCount_ > 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  friend class PathfindingPause;
  std::unique_ptr<GridGraph> grid_;
  int pauseCount_ = 0;
};

}  // namespace engine
