#pragma once

namespace Dunmarrow::Services {

// Draws the player's attention to the window (a hero death). No effect on this platform; the
// run loop calls the first one in the scene, when there is one.
class ITaskbarFlasher {
 public:
  virtual ~ITaskbarFlasher() = default;
  virtual void FlashNow() = 0;
  virtual void StopFlashing() = 0;

  // The first taskbar flasher in the scene, or null.
  static ITaskbarFlasher* FindInScene();
};

}  // namespace Dunmarrow::Services
