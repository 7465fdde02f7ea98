#pragma once
#include <string>
#include <vector>

#include "run/GameSceneDef.h"
#include "run/GameSceneParts.h"

namespace Dunmarrow::Run {

// The game's two scenes: "Boot" holds only the persistent root (it loads the save and then
// "Main"); "Main" builds every manager of the game, the town with its screen, the run's screen
// and the run loop. The executable and the game tests start the game through Register alike.
class GameScenes {
 public:
  // The first scene's name.
  static constexpr const char* FirstScene = "Boot";

  // Every content type the game loads. The executable registers them before anything scans the
  // content, so every file meets its type; Register makes sure of them too.
  static void RegisterContentTypes();
  // Registers both scenes, the content types they need and what the game asks of the layers
  // below it with the current world.
  static void Register(const GameSceneDef& def = GameSceneDef{});
  static void RegisterTemplates();
  static void BuildBoot();
  static GameSceneParts BuildMain(const GameSceneDef& def);

  // The required parts `parts` lacks and the run loop's unset references, by name.
  static std::vector<std::string> Missing(const GameSceneParts& parts);
  // True when nothing is missing. Otherwise logs what is, keeps it as StartFailure and asks the
  // runtime to quit: a game without one of its parts would run on with that feature dead.
  static bool CheckComplete(const GameSceneParts& parts);
  // Why the last build of "Main" stopped the start; empty when it did not.
  static const std::string& StartFailure();
};

}  // namespace Dunmarrow::Run
