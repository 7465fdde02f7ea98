#include "app/Game.h"

#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"

namespace Dunmarrow::App {

void RegisterGame() {
  auto& rt = engine::Runtime::Current();
  rt.RegisterScene("Boot", [] { engine::Runtime::Current().LoadScene("Main"); });
  rt.RegisterScene("Main", [] {});
}

const char* FirstScene() { return "Boot"; }

std::string SessionSummary(double seconds) {
  return fmt::format("Played {:.0f} seconds of game time.", seconds);
}

}  // namespace Dunmarrow::App
