#pragma once
#include "engine/core/Component.h"

namespace engine {

class Pathfinder;

// Holds path finding paused while alive (agents defer their searches); released on
// destruction, also when the code it guards throws.
class PathfindingPause {
 public:
  PathfindingPause() = default;
  explicit PathfindingPause(Pathfinder* owner);
  ~PathfindingPause() { Release(); }
  PathfindingPause(PathfindingPause&& o) noexcept : owner_(o.owner_), held_(o.held_) { o.held_ = false; }
  PathfindingPause& operator=(PathfindingPause&& o) noexcept;
  PathfindingPause(const PathfindingPause&) = delete;
  PathfindingPause& operator=(const PathfindingPause&) = delete;
  void Release();
  bool held() const { return held_; }

 private:
  Ref<Pathfinder> owner_;
  bool held_ = false;
};

}  // namespace engine
