#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/save/GameData.h"
#include "foundation/save/SaveFileOps.h"

namespace Harrowick::SaveData {

// The file store of the three save slots: "Saves/Save1".."Save3" in the data folder, each with
// "snapshot.bin", two older snapshots, "meta.json" and an "Archive" folder.
// A write goes to "snapshot.tmp", is flushed and read back before it replaces "snapshot.bin";
// a load takes the newest snapshot that reads, then runs the save migrations on it.
class SaveManager {
 public:
  struct SlotMeta {
    int32_t schemaVersion = 0;
    std::string timestampUtc;
    std::string buildId;
    int32_t sizeBytes = 0;
    std::string integrity = "ok";
    std::string createdVersion;
    std::string lastVersion;
    // One line, no spaces, members in this order.
    std::string ToJson() const;
  };
  struct LoadResult {
    bool found = false;
    std::optional<GameData> data;
    std::filesystem::path path;  // the snapshot that was read
  };

  static constexpr const char* kSnapshot = "snapshot.bin";
  static constexpr const char* kPrev1 = "snapshot.prev1.bin";
  static constexpr const char* kPrev2 = "snapshot.prev2.bin";
  static constexpr const char* kTemp = "snapshot.tmp";
  static constexpr const char* kMeta = "meta.json";

  static SaveManager& Instance();

  // Only "Save1", "Save2" or "Save3"; anything else throws std::out_of_range and changes nothing.
  void SetCurrentSlot(const std::string& slotName);
  const std::string& CurrentSlotName() const { return currentSlotName_; }

  // Writes a snapshot of `data` into the current slot. True when the new snapshot is in place,
  // false when it could not be verified (nothing old was touched). Throws when writing or the
  // final move fails; the previous snapshots then still load. Older snapshots that cannot be
  // moved or a "meta.json" that cannot be written do not stop the write; they are logged and
  // reported as "Save.Rotate".
  bool SaveAsync(const GameData& data);
  // Reads the current slot and runs the save migrations on what it read.
  LoadResult LoadAsync();
  bool TryReadSnapshot(const std::filesystem::path& path, std::optional<GameData>& data);

  // "Saves" in the data folder, and a slot's folder in it.
  static std::filesystem::path SavesRoot();
  static std::filesystem::path SlotFolder(const std::string& slotName);

  void TrySafeDelete(const std::filesystem::path& path);
  // Writes beside the file and moves it over; false (logged) when that failed.
  bool TryWriteAllText(const std::filesystem::path& path, const std::string& text);

  // The file operations in use (the disk unless a test swapped them).
  SaveFileOps& fileOps() { return *ops_; }
  void SetFileOps(std::shared_ptr<SaveFileOps> ops);

 private:
  SaveManager();
  std::recursive_mutex fileLock_;
  std::string currentSlotName_ = "Save1";
  std::shared_ptr<SaveFileOps> ops_;
};

}  // namespace Harrowick::SaveData
