#pragma once

namespace Dunmarrow::Services {

// Draws the player's attention to the window (a hero death). No effect on this platform; the
// callers reach the first one in the scene through Get(), else the neutral one, which does
// nothing.
class ITaskbarFlasher {
 public:
  virtual ~ITaskbarFlasher() = default;
  virtual void FlashNow() {}
  virtual void StopFlashing() {}

  // The first taskbar flasher in the scene, else the neutral one.
  static ITaskbarFlasher& Get();

 protected:
  ITaskbarFlasher() = default;
};

}  // namespace Dunmarrow::Services
