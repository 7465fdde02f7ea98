#pragma once

namespace Dunmarrow::Online {

// Puts the online pieces into the game the executable boots: the sign-in before the first
// scene and the best-distance reporter after it.
class OnlineGame {
 public:
  static void RegisterStartupHooks();
};

}  // namespace Dunmarrow::Online
