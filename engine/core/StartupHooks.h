#pragma once
#include <functional>

namespace engine {

// Start-up hook phases, in the order the application runs them.
enum class StartupPhase { SubsystemRegistration, BeforeSceneLoad, AfterSceneLoad };

class StartupHooks {
 public:
  static void Add(StartupPhase phase, std::function<void()> fn);
  static void Run(StartupPhase phase);
  static void Clear();
};

}  // namespace engine
