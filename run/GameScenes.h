#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Dunmarrow::Town {

// The game's two scenes: "Boot" holds only the persistent root (it loads the save and then
// "Main"); "Main" builds every manager of the game, the town with its screen, the run's screen
// and the run loop. Tests load them exactly as the game does.
class GameScenes {
 public:
  struct Options {
    // Let the game play itself (the headless game).
    bool autopilot = false;
    uint32_t seed = 1;
    // Where the autopilot tells what happens; stdout when unset.
    std::function<void(const std::string&)> print;
  };

  // Registers both scenes and the object templates with the current world.
  static void Register(const Options& options);
  static void Register();
  static void RegisterTemplates();
  static void BuildBoot();
  static void BuildMain(const Options& options);
};

}  // namespace Dunmarrow::Town
