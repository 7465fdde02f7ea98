#pragma once
#include <string>

namespace Dunmarrow::Online {

// Puts the online pieces into the game the executable boots: the sign-in and the English locale
// before the first scene, the best-distance reporter and the console's three-finger opener after
// it, and, whenever the main scene stands, the options window's display-name row, the
// leaderboards, the achievements and the developer console. The town layer knows nothing of the
// online services; this joins them from above.
class OnlineGame {
 public:
  // The sign-in, the locale, the reporter and the console's opener, around the first scene.
  static void RegisterStartupHooks();
  // Joins the current runtime's scene loads (the game's assembly calls it when asked to go online).
  static void AttachToScenes();
  // Connects the online pieces to the scene that just loaded.
  static void OnSceneLoaded(const std::string& scene);

 private:
  // The platform's pieces, the achievement manager, its notice and the list in Caleb's menu.
  static void AttachAchievements();
};

}  // namespace Dunmarrow::Online
