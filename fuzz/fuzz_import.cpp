// Fuzzes the import string. A rejected import must leave the live save, every file of the data
// folder (all slots, their archives, the preferences) and the preferences in memory exactly as
// they were; anything else aborts.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "foundation/core/Oracle.h"
#include "foundation/save/SaveImportExport.h"
#include "fuzz/FuzzWorld.h"

namespace {

using Harrowick::Oracle;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveImportExport;

struct World {
  std::filesystem::path dataDir;
  std::string prefs;  // the preferences as the file would hold them
  Oracle* oracle = nullptr;
  GameData baseline;
  std::map<std::string, std::string> files;
};

World& Get() {
  static World w = [] {
    World w;
    w.dataDir = fuzz_world::Setup();
    auto& rt = engine::Runtime::Current();
    auto* go = rt.CreateObject("Oracle");
    w.oracle = go->AddComponent<Oracle>();
    rt.Tick(1.0 / 60.0);  // loads the slot: a new game
    w.oracle->saveData.PlayTime = 1234.5;
    (*w.oracle->saveData.EnemyKills)["Slime"] = 42;
    w.oracle->SaveToFile();
    w.baseline = w.oracle->saveData;
    // Twice: the second save leaves the previous copy the same as the file, as every later one will.
    engine::Prefs::Save();
    engine::Prefs::Save();
    w.files = fuzz_world::Files(w.dataDir);
    w.prefs = w.files[engine::Prefs::FilePath().string()];
    return w;
  }();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto& w = Get();
  // scripts/fuzz.sh asks for a valid export as a starting point.
  if (const char* seed = std::getenv("DM_FUZZ_WRITE_SEED")) {
    auto text = SaveImportExport::ExportCurrentSlot(false);
    std::ofstream(seed) << text.value_or("");
    std::exit(0);
  }
  (void)w;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& w = Get();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> error;
  if (SaveImportExport::TryImportToCurrentSlot(input, error)) {
    // A valid save: put the world back for the next input.
    w.oracle->saveData = w.baseline;
    fuzz_world::Restore(w.dataDir, w.files);
    engine::Prefs::Reload();
    return 0;
  }
  if (!error || error->empty()) std::abort();
  if (!(w.oracle->saveData == w.baseline)) std::abort();
  if (fuzz_world::Files(w.dataDir) != w.files) std::abort();
  // What the preferences hold in memory reaches the file with the next save.
  if (!engine::Prefs::Save()) std::abort();
  if (fuzz_world::Files(w.dataDir)[engine::Prefs::FilePath().string()] != w.prefs) std::abort();
  return 0;
}
