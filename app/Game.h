#pragma once
#include <string>

#include "run/GameSceneDef.h"

namespace Dunmarrow::App {

// Registers the executable's start-up hooks (the sound device, the online sign-in and the
// best-distance reporter) and then the game itself, built from `def`.
void RegisterGame(const Run::GameSceneDef& def);
// Renders the current frame offscreen at w x h and writes it as PNG; false when that fails.
bool SaveScreenshot(const std::string& path, int w, int h);
// What happened in this session, in plain words (printed when the game ends).
std::string SessionSummary(double seconds);

}  // namespace Dunmarrow::App
