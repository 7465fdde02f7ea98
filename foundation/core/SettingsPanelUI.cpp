/*
 * Marks one save slot as deleted in the preferences, clears its summary keys, then removes its
 * folder. The preferences are saved before any file is touched, so the mark stays set even when
 * the folder cannot be removed.
 */
#include "foundation/core/SettingsPanelUI.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveManager.h"

namespace Harrowick {

bool SettingsPanelUI::DeleteSlot(int index) {
  using engine::Prefs;
  if (index < 0 || index > 2) {
    engine::Log::Warning("Cannot delete slot {}: the slots are 0 to 2.", index);
    return false;
  }
  Prefs::SetInt(fmt::format("Slot{}_Deleted", index), 1);
  Prefs::Save();
  // Only the summary keys carry the beta prefix, such as "Beta3Slot0_Date" for iteration 3; the
  // "Slot0_Deleted" mark does not.
  std::string prefix = Oracle::oracle && Oracle::oracle->beta ? fmt::format("Beta{}", Oracle::oracle->betaSaveIteration) : "";
  Prefs::DeleteKey(fmt::format("{}Slot{}_Completion", prefix, index));
  Prefs::DeleteKey(fmt::format("{}Slot{}_Playtime", prefix, index));
  Prefs::DeleteKey(fmt::format("{}Slot{}_Date", prefix, index));
  Prefs::Save();

  // Folder names count from 1: slot 0 lives in "Save1".
  const auto dir = SaveData::SaveManager::SlotFolder(fmt::format("Save{}", index + 1));
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return true;
  std::filesystem::remove_all(dir, ec);
  if (ec) {
    engine::Log::Error("Failed to delete slot {}: {}", index, ec.message());
    return false;
  }
  return true;
}

}  // namespace Harrowick
