/*
 * Stores callbacks by start-up phase and runs them in the order they were added.
 */
#include "engine/core/StartupHooks.h"

#include <map>
#include <vector>

namespace engine {

namespace {
std::map<StartupPhase, std::vector<std::function<void()>>>& hooks() {
  static std::map<StartupPhase, std::vector<std::function<void()>>> h;
  return h;
}
}  // namespace

void StartupHooks::Add(StartupPhase phase, std::function<void()> fn) { hooks()[phase].push_back(std::move(fn)); }

void StartupHooks::Run(StartupPhase phase) {
  // Works on a copy, so a hook may call Add or Clear safely.
  auto list = hooks()[phase];
  for (auto& fn : list)
    if (fn) fn();
}

void StartupHooks::Clear() { hooks().clear(); }

}  // namespace engine
