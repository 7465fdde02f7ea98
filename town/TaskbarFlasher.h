#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "world/services/ITaskbarFlasher.h"

// Flashes the game's window in the taskbar when something needs the player while the game is
// in the background (a death, a tier rise, a machine that stopped). Safe in any order and
// without a window.
class TaskbarFlasher : public engine::Component, public Dunmarrow::Services::ITaskbarFlasher {
 public:
  void FlashNow() override;
  void FlashAfterDelay(float delaySeconds);
  void StopFlashing() override;

  // How often the window was asked to flash (the headless game has no taskbar to look at).
  int flashes() const { return flashes_; }

 private:
  engine::Routine FlashLater(float delaySeconds);

  engine::RoutineHandle delayed_;
  int flashes_ = 0;
};
