/*
 * Counts pauses on a Pathfinder, so that overlapping pauses must all be released before searches
 * resume.
 */
#include "engine/nav/PathfindingPause.h"

#include "engine/nav/Pathfinder.h"

namespace engine {

PathfindingPause::PathfindingPause(Pathfinder* owner) : owner_(owner) {
  if (owner) {
    ++owner->pauseCount_;
    held_ = true;
  }
}

PathfindingPause& PathfindingPause::operator=(PathfindingPause&& o) noexcept {
  if (this != &o) {
    // The pause held until now is given back first, or its count would stay raised.
    Release();
    owner_ = o.owner_;
    held_ = o.held_;
    o.held_ = false;
  }
  return *this;
}

void PathfindingPause::Release() {
  if (!held_) return;
  held_ = false;
  if (Pathfinder* p = owner_.get(); p && p->pauseCount_ > 0) --p->pauseCount_;
  owner_.reset();
}

}  // namespace engine
