#include "app/Game.h"

#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"
#include "foundation/core/Oracle.h"

namespace Dunmarrow::App {

void RegisterGame() {
  auto& rt = engine::Runtime::Current();
  // The first scene holds only the persistent root; it loads the save and then "Main".
  rt.RegisterScene("Boot", [] {
    auto* go = engine::Runtime::Current().CreateObject("Oracle");
    go->AddComponent<Harrowick::Oracle>();
  });
  rt.RegisterScene(Harrowick::Oracle::MainScene, [] {});
}

const char* FirstScene() { return "Boot"; }

std::string SessionSummary(double seconds) {
  const auto& s = Harrowick::Oracle::SessionStats();
  std::string text = fmt::format("Played {:.0f} seconds of game time.", seconds);
  if (s.loadedSlot >= 0)
    text += s.loadedSave ? fmt::format(" Loaded the save of slot {}.", s.loadedSlot + 1)
                         : fmt::format(" Started a new game in slot {}.", s.loadedSlot + 1);
  if (s.writes > 0)
    text += fmt::format(" Saved {} time{} to slot {}.", s.writes, s.writes == 1 ? "" : "s", s.lastSlotWritten + 1);
  else
    text += " Nothing was saved.";
  if (s.failedWrites > 0) text += fmt::format(" {} save{} failed (see the log).", s.failedWrites, s.failedWrites == 1 ? "" : "s");
  return text;
}

}  // namespace Dunmarrow::App
