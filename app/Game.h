#pragma once
#include <string>

namespace Dunmarrow::App {

// Registers the game's start-up hooks, scenes and templates with the current runtime.
void RegisterGame();
// The first scene's name.
const char* FirstScene();
// One line that tells the player what happened in this session (headless summary).
std::string SessionSummary(double seconds);

}  // namespace Dunmarrow::App
