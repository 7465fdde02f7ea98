#pragma once

namespace Dunmarrow::Services {

// The run's distance display: the hero's distance against the reap distance. The hero keeps
// the one it found and ticks it only when there is one, so there is no neutral stand-in here.
class IMapUI {
 public:
  virtual ~IMapUI() = default;
  virtual void UpdateDistance(float distance) = 0;

  // The first distance display in the scene, or null.
  static IMapUI* FindInScene();
};

}  // namespace Dunmarrow::Services
