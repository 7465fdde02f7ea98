#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/save/GameData.h"
#include "foundation/save/migrations/ISaveMigration.h"

namespace Harrowick::SaveData::Migrations {

// Applies the migrations a save has not received yet, in version order, backs up the snapshot
// first and writes the migrated save at once.
//
// A run is all or nothing: the migrations work on a copy that replaces the save only when every
// one of them succeeded, so a retry after a failed run starts from the untouched save and never
// applies a migration twice.
class SaveMigrationRunner {
 public:
  static void Register(std::shared_ptr<ISaveMigration> migration);
  static void EnsureDefaults();
  static const std::vector<std::shared_ptr<ISaveMigration>>& Registered();
  // Forgets every registration (the defaults come back at the next run).
  static void ClearRegistered();

  // True when migrations were applied (the save is then stamped with `toVersion` and written).
  // `loadedSnapshot` names the file the data was read from, which is what the backup copies; empty
  // means the slot's "snapshot.bin". `persisted`, when given, tells whether that write succeeded.
  static bool Run(GameData& data, const std::string& toVersion, const std::string& currentSlotName,
                  const std::filesystem::path& loadedSnapshot = {}, bool* persisted = nullptr);
  // Applies the due migrations to `data` in memory only: no backup, no write. True when applied.
  static bool Migrate(GameData& data, const std::string& toVersion, const std::string& currentSlotName);
  // Copies the snapshot into the slot's "Archive" folder; never throws.
  static void TryBackupCurrentSnapshot(const std::string& slotName, const std::string& reason,
                                       const std::filesystem::path& snapshot = {});
  // Applies one migration with logging and reporting; rethrows its failure.
  static void SafeApply(ISaveMigration& migration, GameData& data);
};

}  // namespace Harrowick::SaveData::Migrations
