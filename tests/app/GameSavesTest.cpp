// The town's save corner tells the truth about the current file, and closing or minimising the
// game writes it once.
#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "run/town/TownView.h"

using namespace app_test;
using Harrowick::Oracle;

namespace {

std::string SaveCorner() {
  auto views = engine::Runtime::Current().FindObjectsOfType<Dunmarrow::UI::TownView>(true);
  if (views.size() != 1 || !views[0]->saveStatusText) return "<no save corner>";
  views[0]->RefreshSaveStatus();
  return views[0]->saveStatusText->visibleText();
}

}  // namespace

TEST_F(GameFixture, TheSaveCornerSaysWhenTheFileWasWrittenAndWhenSavingFailed) {
  Boot();
  EXPECT_EQ(SaveCorner(), "File 1 not saved yet");
  Oracle::oracle->SaveToFile();
  const std::string saved = SaveCorner();
  EXPECT_EQ(saved.rfind("File 1 saved ", 0), 0u) << saved;
  EXPECT_NE(saved.find(" UTC"), std::string::npos) << saved;

  // Started again, it tells when the loaded file was last written.
  Restart();
  const std::string loaded = SaveCorner();
  EXPECT_EQ(loaded.rfind("File 1 saved ", 0), 0u) << loaded;

  // A write that fails says so.
  const auto slot = dataDir() / "Saves" / "Save1";
  std::filesystem::remove_all(slot);
  { std::ofstream blocker(slot); blocker << "in the way"; }
  try {
    Oracle::oracle->SaveToFile();
  } catch (...) {
  }
  EXPECT_EQ(SaveCorner(), "File 1 save failed");
  std::filesystem::remove(slot);
}

TEST_F(GameFixture, ClosingOrMinimisingTheGameWritesTheSaveOnce) {
  Boot();
  Seconds(1);
  const int before = Oracle::SessionStats().writes;
  // Minimising: the window loses focus and pauses in the same frame.
  rt().BroadcastFocus(false);
  rt().BroadcastPause(true);
  EXPECT_EQ(Oracle::SessionStats().writes, before + 1);
  Frames(2);
  rt().BroadcastPause(false);
  rt().BroadcastFocus(true);
  // Closing: the quit hook, then the root's disable hook.
  Quit();
  EXPECT_EQ(Oracle::SessionStats().writes, before + 2);
}
