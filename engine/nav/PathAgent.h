#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/PathStatus.h"

namespace engine {

class PathDestinationSetter;

// A walking agent: plans a path on the active Pathfinder's grid graph to its destination and
// moves its object along it each frame while `canMove` (straight at the destination when the
// scene has no scanned graph). An unreachable destination takes it to the closest reachable
// spot. It stops once within `endReachedDistance` of the end of its path.
class PathAgent : public Component {
 public:
  float maxSpeed = 1.0f;
  bool canMove = true;
  // How close counts as arrived; the agent stops there.
  float endReachedDistance = 0.2f;
  // Within this distance of the end the agent slows down (0 = never).
  float slowdownDistance = 0.6f;
  // Least game time between two automatic re-plans for a moving destination.
  float repathInterval = 0.5f;

  bool hasDestination() const { return hasDestination_; }
  Vec2 destination() const { return destination_; }
  // A destination that is not a finite point clears it.
  void setDestination(Vec2 d);
  // No destination: the path is dropped and the agent stands.
  void ClearDestination();

  Vec2 position() const;
  // Where the agent wants to go this frame (zero while it stands, may not move or is off).
  Vec2 desiredVelocity() const { return desiredVelocity_; }
  // How it actually moved in the last frame.
  Vec2 velocity() const { return velocity_; }

  // Within endReachedDistance of the end of a path planned for the current destination.
  bool reachedEndOfPath() const;
  // Within endReachedDistance of the destination itself (false while it cannot be reached).
  bool reachedDestination() const;
  bool hasPath() const { return hasPath_; }
  // A search is wanted but has not run yet (for instance while path finding is paused).
  bool pathPending() const { return searchPending_ || (hasDestination_ && !searched_); }
  PathStatus pathStatus() const { return status_; }
  // Distance left along the path (0 without one).
  float remainingDistance() const;
  // The waypoints of the current path and the one being walked to.
  const std::vector<Vec2>& waypoints() const { return waypoints_; }
  Vec2 steeringTarget() const;

  // Plans a path now (later, when path finding is paused).
  void SearchPath();
  void ClearPath();
  // Puts the object at `position`; with `clearPath` the old path is dropped and a new one is
  // planned from here.
  void Teleport(Vec2 position, bool clearPath = true);

  void Update() override;
  void OnDisable() override;

 private:
  friend class PathDestinationSetter;
  static bool Paused();
  void Search();
  void SearchIfDue();
  void Step(float dt);
  bool Outdated() const;
  float RemainingFrom(Vec2 pos) const;

  Vec2 destination_{};
  bool hasDestination_ = false;
  Vec2 pathDestination_{};  // the destination the current path was planned for
  std::vector<Vec2> waypoints_;
  std::vector<float> remainingAfter_;  // path length from waypoint i to the end
  size_t next_ = 0;
  bool hasPath_ = false;
  bool searched_ = false;
  bool searchPending_ = false;
  bool lastFailed_ = false;
  PathStatus status_ = PathStatus::Failed;
  uint64_t searchedStamp_ = 0;
  float lastSearchTime_ = -1e30f;
  Vec2 desiredVelocity_{}, velocity_{};
  Vec2 lastPosition_{};  // where the agent itself last put or found its object
  Ref<PathDestinationSetter> setter_;
  bool setterLooked_ = false;
};

}  // namespace engine
