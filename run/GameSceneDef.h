#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Dunmarrow::Run {

// How the game is started: the executable and the game tests each fill one and hand it to
// GameScenes::Register, which builds the same game from it.
struct GameSceneDef {
  // The game plays itself (the headless game).
  bool autopilot = false;
  uint32_t seed = 1;
  // Where the autopilot tells what happens; stdout when unset.
  std::function<void(const std::string&)> print;
  // The leaderboards window and the options window's name row join the town. The executable
  // asks for them; the game tests leave them out unless they test them.
  bool online = false;
};

}  // namespace Dunmarrow::Run
