#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
  // How reading one snapshot file ended: damaged files are passed over for older ones, while an
  // unreadable one (an I/O error, no permission) may hold the newest game and stops the load.
  enum class ReadOutcome { Read, Missing, Damaged, Unreadable };
  struct SnapshotRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::optional<GameData> data;
    int64_t timestampTicks = 0;
    std::string buildId;
    int32_t payloadSize = 0;
    bool checksummed = false;  // the file carried a checksum and it matched
    std::string problem;       // what went wrong, in words for the log
    int errorCode = 0;         // the system's error number of an unreadable file
  };
  // Loaded: a snapshot was read. Missing: the slot holds no snapshot. Damaged: snapshots are there
  // but none verifies. Unreadable: a snapshot could not be read; nothing in the slot was touched.
  enum class LoadStatus { Loaded, Missing, Damaged, Unreadable };
  struct LoadResult {
    bool found = false;
    std::optional<GameData> data;
    std::filesystem::path path;  // the snapshot that was read
    LoadStatus status = LoadStatus::Missing;
    // Newer snapshots that did not verify; they were moved into the slot's "Archive" folder.
    std::vector<std::filesystem::path> damaged;
    std::filesystem::path archivedTo;
    std::filesystem::path unreadable;  // with Unreadable: the file that could not be read
    std::string problem;               // with Unreadable: why
    int errorCode = 0;                 // with Unreadable: the system's error number, when known
  };
  // An unreadable snapshot is tried this often before the load gives up on the slot.
  static constexpr int kReadAttempts = 3;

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
  // (Despite its name it writes at once, on the caller's thread, after any background write.)
  bool SaveAsync(const GameData& data);
  // A snapshot ready to be written: encoded on the caller's thread, for the slot current now.
  struct Prepared {
    std::string slot;
    std::vector<uint8_t> file;
    int32_t schemaVersion = 0;
    int64_t timestampTicks = 0;
    std::string buildId;
    int32_t payloadSize = 0;
    std::string createdVersion, lastVersion;
  };
  Prepared Prepare(const GameData& data) const;
  // Writes, verifies and rotates a prepared snapshot; any thread (the background writer uses it).
  bool WritePrepared(const Prepared& p);
  // Reads the current slot: the newest snapshot that verifies (also a complete "snapshot.tmp"
  // that a crash kept from being moved into place), then runs the save migrations on it.
  // (Despite its name it reads at once, on the caller's thread, after any background write.)
  LoadResult LoadAsync();
  bool TryReadSnapshot(const std::filesystem::path& path, std::optional<GameData>& data);
  // One read of one file, with the reason when it fails. `quiet` leaves out the logs and reports
  // of a damaged file (a half-written "snapshot.tmp" is expected after a crash).
  SnapshotRead ReadSnapshot(const std::filesystem::path& path, bool quiet = false);

  // "Saves" in the data folder, and a slot's folder in it.
  static std::filesystem::path SavesRoot();
  static std::filesystem::path SlotFolder(const std::string& slotName);
  // The slot index (0..2) whose "meta.json" names the latest write, or none without any.
  static std::optional<int> MostRecentlyWrittenSlot();

  void TrySafeDelete(const std::filesystem::path& path);
  // Writes beside the file and moves it over; false (logged) when that failed.
  bool TryWriteAllText(const std::filesystem::path& path, const std::string& text);

  // The file operations in use (the disk unless a test swapped them).
  SaveFileOps& fileOps() { return *ops_; }
  void SetFileOps(std::shared_ptr<SaveFileOps> ops);

 private:
  SaveManager();
  SnapshotRead ReadWithRetries(const std::filesystem::path& path);
  // Moves the older snapshots along and "snapshot.tmp" into "snapshot.bin"; only the last move
  // throws.
  void Rotate(const std::string& slot, const std::filesystem::path& dir);
  void WriteMeta(const Prepared& p, const std::filesystem::path& dir);
  // Moves files or folders of the slot into a new folder of its "Archive"; returns that folder,
  // or an empty path when nothing could be moved.
  std::filesystem::path MoveToArchive(const std::filesystem::path& dir, const std::string& reason,
                                      const std::vector<std::filesystem::path>& items);
  // A folder where a snapshot file belongs would block every save: it is moved aside.
  void ClearObstacle(const std::string& slot, const std::filesystem::path& dir, const std::filesystem::path& p);
  std::recursive_mutex fileLock_;
  std::string currentSlotName_ = "Save1";
  std::shared_ptr<SaveFileOps> ops_;
};

}  // namespace Harrowick::SaveData
