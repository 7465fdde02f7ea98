#include "engine/nav/PathAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/nav/Pathfinder.h"

namespace engine {

namespace {
// A destination that moved less than this still counts as the one the path was planned for.
constexpr float kRetargetDistance = 0.01f;
// Slowing down never drops below this share of the top speed, so the end is always reached.
constexpr float kMinSlowdown = 0.1f;
// An object moved this far by other code since the agent's last step gets a new path from where
// it now stands, instead of walking back to its old waypoints.
constexpr float kDisplacedDistance = 1.0f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

bool PathAgent::Paused() {
  Pathfinder* p = Pathfinder::active();
  return p && p->pathfindingPaused();
}

Vec2 PathAgent::position() const { return gameObject() ? gameObject()->position() : Vec2{}; }

void PathAgent::setDestination(Vec2 d) {
  if (!Finite(d)) {
    ClearDestination();
    return;
  }
  destination_ = d;
  hasDestination_ = true;
}

void PathAgent::ClearDestination() {
  hasDestination_ = false;
  searchPending_ = false;
  ClearPath();
}

void PathAgent::ClearPath() {
  waypoints_.clear();
  remainingAfter_.clear();
  next_ = 0;
  hasPath_ = false;
  searched_ = false;
  lastFailed_ = false;
  status_ = PathStatus::Failed;
  desiredVelocity_ = {};
}

bool PathAgent::Outdated() const {
  return (destination_ - pathDestination_).SqrMagnitude() > kRetargetDistance * kRetargetDistance;
}

float PathAgent::RemainingFrom(Vec2 pos) const {
  if (!hasPath_ || next_ >= waypoints_.size()) return 0;
  return Vec2::Distance(pos, waypoints_[next_]) + remainingAfter_[next_];
}

float PathAgent::remainingDistance() const { return RemainingFrom(position()); }

Vec2 PathAgent::steeringTarget() const {
  if (!hasPath_ || next_ >= waypoints_.size()) return position();
  return waypoints_[next_];
}

bool PathAgent::reachedEndOfPath() const {
  return hasPath_ && hasDestination_ && !Outdated() && RemainingFrom(position()) <= endReachedDistance;
}

bool PathAgent::reachedDestination() const {
  return hasDestination_ && Vec2::Distance(position(), destination_) <= endReachedDistance;
}

void PathAgent::SearchPath() {
  if (PathDestinationSetter* s = setter_.get(); s && s->isActiveAndEnabled()) s->Apply();
  Search();
}

void PathAgent::Search() {
  if (!hasDestination_) {
    ClearPath();
    return;
  }
  if (Paused()) {
    searchPending_ = true;
    return;
  }
  searchPending_ = false;
  searched_ = true;
  lastSearchTime_ = Time::time();
  pathDestination_ = destination_;
  lastPosition_ = position();
  GridGraph* graph = Pathfinder::ActiveGraph();
  if (graph && graph->scanned()) {
    status_ = graph->FindPath(position(), destination_, waypoints_);
  } else {
    // No walking graph in this scene: head straight for the destination.
    waypoints_.assign(1, destination_);
    status_ = PathStatus::Complete;
  }
  searchedStamp_ = graph ? graph->stamp() : 0;
  hasPath_ = status_ != PathStatus::Failed && !waypoints_.empty();
  lastFailed_ = !hasPath_;
  next_ = 0;
  remainingAfter_.assign(waypoints_.size(), 0.0f);
  for (size_t i = waypoints_.size(); i-- > 1;)
    remainingAfter_[i - 1] = remainingAfter_[i] + Vec2::Distance(waypoints_[i - 1], waypoints_[i]);
}

void PathAgent::SearchIfDue() {
  if (!hasDestination_ || Paused()) return;
  GridGraph* graph = Pathfinder::ActiveGraph();
  uint64_t stamp = graph ? graph->stamp() : 0;
  bool displaced = hasPath_ && Vec2::Distance(position(), lastPosition_) > kDisplacedDistance;
  if (displaced) {
    Search();
    return;
  }
  bool changed = searchPending_ || !searched_ || Outdated() || stamp != searchedStamp_;
  if (!changed) return;
  bool intervalOver = Time::time() - lastSearchTime_ >= repathInterval;
  // An agent with nothing left to walk re-plans at once; one still walking waits for the interval.
  bool idle = !hasPath_ || RemainingFrom(position()) <= endReachedDistance;
  if (searchPending_ || !searched_ || stamp != searchedStamp_ || intervalOver || (idle && !lastFailed_)) Search();
}

void PathAgent::Step(float dt) {
  desiredVelocity_ = {};
  velocity_ = {};
  if (!canMove || !hasPath_ || !hasDestination_ || !gameObject()) return;
  Vec2 pos = position();
  float remaining = RemainingFrom(pos);
  if (remaining <= endReachedDistance) return;
  float speed = std::max(0.0f, maxSpeed);
  if (slowdownDistance > 0 && remaining < slowdownDistance)
    speed *= std::max(kMinSlowdown, remaining / slowdownDistance);
  while (next_ + 1 < waypoints_.size() && (waypoints_[next_] - pos).SqrMagnitude() < 1e-10f) ++next_;
  desiredVelocity_ = (waypoints_[next_] - pos).Normalized() * speed;
  float step = speed * dt;
  if (!(step > 0)) return;
  Vec2 at = pos;
  while (step > 0) {
    Vec2 target = waypoints_[next_];
    float d = Vec2::Distance(at, target);
    if (d > step) {
      at += (target - at) / d * step;
      break;
    }
    at = target;
    step -= d;
    if (next_ + 1 >= waypoints_.size()) break;
    ++next_;
  }
  gameObject()->setPosition(at);
  lastPosition_ = at;
  velocity_ = (at - pos) / dt;
  // Arrived in this step: nothing more is wanted, so the walk animation stops with the flags.
  if (RemainingFrom(at) <= endReachedDistance) desiredVelocity_ = {};
}

void PathAgent::Teleport(Vec2 position, bool clearPath) {
  if (gameObject() && Finite(position)) gameObject()->setPosition(position);
  lastPosition_ = this->position();
  desiredVelocity_ = {};
  velocity_ = {};
  if (!clearPath) return;
  ClearPath();
  if (hasDestination_) Search();
}

void PathAgent::Update() {
  if (!setterLooked_) {
    setterLooked_ = true;
    if (!setter_) setter_ = Ref<PathDestinationSetter>(GetComponent<PathDestinationSetter>());
  }
  if (PathDestinationSetter* s = setter_.get(); s && s->isActiveAndEnabled()) s->Apply();
  SearchIfDue();
  Step(Time::deltaTime());
}

void PathAgent::OnDisable() {
  desiredVelocity_ = {};
  velocity_ = {};
}

}  // namespace engine
