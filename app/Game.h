#pragma once
#include <string>

namespace Dunmarrow::App {

struct Settings {
  // The game plays itself (the headless game).
  bool autopilot = false;
  unsigned seed = 1;
};

// Registers the game's start-up hooks, scenes and templates with the current runtime.
void RegisterGame();
void RegisterGame(const Settings& settings);
// The first scene's name.
const char* FirstScene();
// Renders the current frame offscreen at w x h and writes it as PNG; false when that fails.
bool SaveScreenshot(const std::string& path, int w, int h);
// What happened in this session, in plain words (printed when the game ends).
std::string SessionSummary(double seconds);

}  // namespace Dunmarrow::App
