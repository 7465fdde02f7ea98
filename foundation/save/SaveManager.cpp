/*
 * Stores each slot as a current snapshot with two older ones behind it, and finds the best one to
 * load. A save is encoded in memory, written to a temp file, flushed, read back and decoded, and
 * only then rotated into place. Loading tries the snapshots from newest to oldest, considers a
 * leftover temp file, sets damaged files aside and migrates the result. The file lock guards the
 * steps that change the slot folder, while saving and loading first wait for the background
 * writer, since it uses the same temp file and slot name.
 */
#include "foundation/save/SaveManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <cerrno>
#include <chrono>
#include <thread>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "engine/storage/Paths.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/save/DateText.h"
#include "foundation/save/DiskFileOps.h"
#include "foundation/save/SaveChecksum.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveHeader.h"
#include "foundation/save/SaveWriter.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"

namespace Harrowick::SaveData {

namespace fs = std::filesystem;
using Utilities::FeedbackForm;

namespace {
// Ignores letter case, so the warning about a missing main snapshot also appears when the path
// spells its name differently.
bool SameName(const fs::path& p, const char* name) {
  std::string a = p.filename().string(), b = name;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

SaveManager::SaveManager() : ops_(std::make_shared<DiskFileOps>()) {}

SaveManager& SaveManager::Instance() {
  static SaveManager instance;
  return instance;
}

void SaveManager::SetFileOps(std::shared_ptr<SaveFileOps> ops) {
  std::lock_guard l(fileLock_);
  // Passing null brings back the real disk operations, so `ops_` is never left empty.
  ops_ = ops ? std::move(ops) : std::make_shared<DiskFileOps>();
}

void SaveManager::SetCurrentSlot(const std::string& slotName) {
  if (slotName != "Save1" && slotName != "Save2" && slotName != "Save3")
    throw std::out_of_range("Slot must be Save1, Save2, or Save3 (Parameter 'slotName')");
  if (slotName == currentSlotName_) return;
  // The background writer reads the slot name while it works.
  SaveWriter::Instance().WaitIdle();
  currentSlotName_ = slotName;
}

fs::path SaveManager::SavesRoot() { return engine::Paths::DataDir() / "Saves"; }

fs::path SaveManager::SlotFolder(const std::string& slotName) { return SavesRoot() / slotName; }

// Gives a slot index from 0 to 2, or none when no slot has a usable summary. It trusts the summary
// files alone and does not open the snapshots. A summary that cannot be parsed is logged and
// skipped, so one bad slot does not hide the others.
std::optional<int> SaveManager::MostRecentlyWrittenSlot() {
  std::optional<int> best;
  std::string bestStamp;
  for (int i = 0; i < 3; ++i) {
    try {
      std::ifstream in(SlotFolder("Save" + std::to_string(i + 1)) / kMeta);
      if (!in) continue;
      auto j = nlohmann::json::parse(in);
      if (!j.is_object() || j.value("schemaVersion", 0) <= 0) continue;
      // The round-trip form sorts as text.
      std::string stamp = j.value("timestampUtc", std::string());
      // An equal stamp does not replace the best so far, so on a tie the lower slot wins.
      if (stamp.empty() || (best && stamp <= bestStamp)) continue;
      best = i;
      bestStamp = stamp;
    } catch (const std::exception& e) {
      engine::Log::Warning("The meta.json of slot {} could not be read: {}", i + 1, e.what());
    }
  }
  return best;
}

std::string SaveManager::SlotMeta::ToJson() const {
  nlohmann::ordered_json j;
  j["schemaVersion"] = schemaVersion;
  j["timestampUtc"] = timestampUtc;
  j["buildId"] = buildId;
  j["sizeBytes"] = sizeBytes;
  j["integrity"] = integrity;
  j["createdVersion"] = createdVersion;
  j["lastVersion"] = lastVersion;
  // Written on one line in the order above. Invalid UTF-8 in a text is replaced instead of making
  // dump throw, so an odd version text cannot stop the summary from being written.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Swallows every failure because it runs as cleanup after something else went wrong, and a second
// exception would hide the first.
void SaveManager::TrySafeDelete(const fs::path& path) {
  try {
    if (ops_->Exists(path)) ops_->Remove(path);
  } catch (...) {
  }
}

bool SaveManager::TryWriteAllText(const fs::path& path, const std::string& text) {
  // Written beside and moved over, so a crash never leaves half a file.
  fs::path tmp = path;
  tmp += ".tmp";
  try {
    ops_->Write(tmp, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ops_->Rename(tmp, path);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning("Could not write '{}': {}", path.string(), e.what());
    TrySafeDelete(tmp);
    return false;
  }
}

// A folder under a snapshot's name would make the write or the final rename fail on every save. It
// is archived rather than deleted, since it may hold files. The caller holds the file lock.
void SaveManager::ClearObstacle(const std::string& slot, const fs::path& dir, const fs::path& p) {
  if (!ops_->IsDirectory(p)) return;
  fs::path moved = MoveToArchive(dir, "obstacle", {p});
  if (!moved.empty()) {
    engine::Log::Warning("A folder named '{}' stood in the way of saving slot '{}'; it was moved to '{}'.",
                         p.filename().string(), slot, moved.string());
    return;
  }
  // Nothing could be moved: an empty folder may still be removed.
  std::error_code ec;
  // This remove takes only an empty folder. When it fails too, nothing is thrown here and the
  // folder stays, so the write that follows reports the problem.
  if (fs::is_empty(p, ec) && fs::remove(p, ec))
    engine::Log::Warning("An empty folder named '{}' stood in the way of saving slot '{}'; it was removed.",
                         p.filename().string(), slot);
}

// Moves the items into a new folder under "Archive" and returns that folder, or an empty path when
// nothing was moved. One item that cannot move does not hold back the rest, so a returned path
// means at least one arrived, not all of them.
fs::path SaveManager::MoveToArchive(const fs::path& dir, const std::string& reason, const std::vector<fs::path>& items) {
  try {
    const fs::path archive = dir / "Archive";
    const std::string name = reason + "_" + DateText::Stamp(engine::Clock::UtcNow());
    fs::path target = archive / name;
    // Two archives made under the same stamp must not mix: if the plain name is taken, "_1" is
    // tried, then "_2", until a free one is found.
    for (int i = 1; ops_->Exists(target); ++i) target = archive / (name + "_" + std::to_string(i));
    ops_->CreateDirectories(target);
    bool any = false;
    for (const auto& item : items) {
      try {
        ops_->Rename(item, target / item.filename());
        any = true;
      } catch (const std::exception& e) {
        engine::Log::Warning("Could not move '{}' into '{}': {}", item.string(), target.string(), e.what());
      }
    }
    return any ? target : fs::path();
  } catch (const std::exception& e) {
    engine::Log::Warning("Could not make an archive folder in '{}': {}", dir.string(), e.what());
    return {};
  }
}

// Needs the file lock and a complete, verified temp file. The oldest goes first so that each
// rename finds its target free: with N in temp, A current, B and C behind it, C is removed, B
// becomes second, A becomes first and N becomes current.
void SaveManager::Rotate(const std::string& slot, const fs::path& dir) {
  const fs::path tmp = dir / kTemp, bin = dir / kSnapshot, prev1 = dir / kPrev1, prev2 = dir / kPrev2;
  // Renames replace their destination, so an old snapshot that cannot move never blocks the
  // new one; at every step "snapshot.bin", "snapshot.prev1.bin" or a complete "snapshot.tmp"
  // holds a save that reads.
  auto step = [&](const char* what, auto&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      engine::Log::Warning("While saving slot '{}', {} failed: {}", slot, what, e.what());
      FeedbackForm::SubmitException("Save.Rotate", std::current_exception(), "slot: " + slot);
    }
  };
  step("dropping the oldest snapshot", [&] {
    if (ops_->Exists(prev2)) ops_->Remove(prev2);
  });
  step("keeping the second snapshot", [&] {
    if (ops_->Exists(prev1)) ops_->Rename(prev1, prev2);
  });
  step("keeping the previous snapshot", [&] {
    if (ops_->Exists(bin)) ops_->Rename(bin, prev1);
  });
  try {
    // The only step whose failure ends the save with an exception. The new save then remains whole
    // in the temp file, where LoadAsync looks for it.
    ops_->Rename(tmp, bin);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("The new snapshot could not be moved into place: ") + e.what());
  }
}

void SaveManager::WriteMeta(const Prepared& p, const fs::path& dir) {
  SlotMeta m;
  m.schemaVersion = p.schemaVersion;
  m.timestampUtc = DateText::RoundTrip(p.timestampTicks);
  m.buildId = p.buildId;
  m.sizeBytes = p.payloadSize;
  m.createdVersion = p.createdVersion;
  m.lastVersion = p.lastVersion;
  // Only submitted, not thrown: the snapshot is already in place and loading does not need the
  // summary.
  if (!TryWriteAllText(dir / kMeta, m.ToJson()))
    FeedbackForm::Submit("Save.Rotate",
                         "slot: " + p.slot + "\nThe slot's meta.json could not be written.\n" + AppInfo::EnvironmentLines());
}

// Builds the full file image in memory and touches no files. The slot name is copied in, so
// WritePrepared works from this object alone and is not affected by a later change of slot.
SaveManager::Prepared SaveManager::Prepare(const GameData& data) const {
  Prepared p;
  p.slot = currentSlotName_;
  std::vector<uint8_t> payload = SaveCodec::Encode(data);
  // The header stores the payload size as a signed 32-bit number, so anything larger would be cast
  // to a wrong size.
  if (payload.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("The save is too large to write.");
  SaveHeader header;
  header.SchemaVersion = data.SchemaVersion;
  header.TimestampUtc = DateText::ToTicks(engine::Clock::UtcNow());
  header.BuildId = AppInfo::Version();
  header.PayloadSize = static_cast<int32_t>(payload.size());
  header.ToBytes();  // fills the bytes the checksum covers
  // Covers the header up to the payload size as well as the payload, so a changed version,
  // timestamp or build id is noticed too. The second ToBytes then writes the header with this text
  // in it.
  header.HmacBase64 = SaveChecksum::Text(header.RawHeaderWithoutHmac, payload);
  p.file = header.ToBytes();
  p.file.insert(p.file.end(), payload.begin(), payload.end());
  p.schemaVersion = header.SchemaVersion;
  p.timestampTicks = header.TimestampUtc;
  p.buildId = header.BuildId;
  p.payloadSize = header.PayloadSize;
  p.createdVersion = data.GameVersionCreated.value_or("");
  p.lastVersion = data.LastGameVersion.value_or("");
  return p;
}

// Blocks until the save is in place. Gives false when the written file fails verification and
// throws when encoding or a file operation fails, so callers must handle both.
bool SaveManager::SaveAsync(const GameData& data) {
  // A background write still under way must land first: the two would share "snapshot.tmp".
  SaveWriter::Instance().WaitIdle();
  return WritePrepared(Prepare(data));
}

// Until Rotate runs, only the temp file is written, so a failed write or verification leaves the
// older snapshots alone. The lock is released for the slow read-back and taken again for the
// moves.
bool SaveManager::WritePrepared(const Prepared& p) {
  const std::string& slot = p.slot;
  const fs::path dir = SlotFolder(slot);
  const fs::path tmp = dir / kTemp, bin = dir / kSnapshot;
  const std::vector<uint8_t>& file = p.file;

  {
    std::lock_guard l(fileLock_);
    ops_->CreateDirectories(dir);
    ClearObstacle(slot, dir, tmp);
    ClearObstacle(slot, dir, bin);
    try {
      ops_->Write(tmp, file);
      // Flushed before any rename; otherwise a power loss could leave the final name pointing at
      // data that never reached the device.
      ops_->Flush(tmp);
    } catch (...) {
      // A half-written file is of no use to anyone.
      TrySafeDelete(tmp);
      throw;
    }
  }

  // Verify outside the lock: the bytes on disk must be the bytes written, and they must read.
  bool verified = false;
  try {
    verified = ops_->Read(tmp) == file;
    if (!verified) engine::Log::Warning("The temp snapshot for slot '{}' does not hold the bytes just written.", slot);
  } catch (const std::exception& e) {
    engine::Log::Warning("The temp snapshot for slot '{}' could not be read back: {}", slot, e.what());
  }
  std::optional<GameData> check;
  // Equal bytes show only that the disk kept what it was given. Decoding them as well proves that
  // this save can be loaded before it displaces an older one.
  if (verified) verified = TryReadSnapshot(tmp, check) && check.has_value();
  if (!verified) {
    engine::Log::Warning("Verification failed after writing temp snapshot for slot '{}' at '{}'. Aborting save.", slot,
                         tmp.string());
    TrySafeDelete(tmp);
    return false;
  }

  {
    std::lock_guard l(fileLock_);
    Rotate(slot, dir);
    WriteMeta(p, dir);
  }
  return true;
}

// Sorts a path into Read, Missing, Damaged or Unreadable without throwing for a bad file. Damaged
// means the content is no use, so an older snapshot may be tried; Unreadable means the system
// could not deliver the content, which may still be good. LoadAsync relies on that difference.
// `quiet` is for files that are allowed to be incomplete.
SaveManager::SnapshotRead SaveManager::ReadSnapshot(const fs::path& path, bool quiet) {
  SnapshotRead r;
  std::vector<uint8_t> bytes;
  try {
    if (!ops_->Exists(path)) {
      if (!quiet && SameName(path, kSnapshot)) engine::Log::Warning("Save snapshot not found at '{}'.", path.string());
      return r;
    }
    if (ops_->IsDirectory(path)) {
      r.outcome = ReadOutcome::Damaged;
      r.problem = "a folder stands where the snapshot file belongs";
      if (!quiet) engine::Log::Warning("Save snapshot at '{}' is a folder, not a file.", path.string());
      return r;
    }
    bytes = ops_->Read(path);
  } catch (const std::system_error& e) {
    const int code = e.code().value();
    // A file can vanish between the existence test and the read, so "no such entry" still counts
    // as missing and not as a disk problem.
    r.outcome = code == ENOENT ? ReadOutcome::Missing : code == EISDIR ? ReadOutcome::Damaged : ReadOutcome::Unreadable;
    r.problem = e.what();
    r.errorCode = code;
    if (r.outcome != ReadOutcome::Missing)
      engine::Log::Warning("Could not read the save snapshot at '{}': {}", path.string(), e.what());
    return r;
  } catch (const std::exception& e) {
    r.outcome = ReadOutcome::Unreadable;
    r.problem = e.what();
    engine::Log::Warning("Could not read the save snapshot at '{}': {}", path.string(), e.what());
    return r;
  }

  // Assumed damaged from here on: each early return or exception below keeps this outcome, and
  // only a fully decoded game changes it.
  r.outcome = ReadOutcome::Damaged;
  if (bytes.size() < static_cast<size_t>(SaveHeader::MinimumSize)) {
    r.problem = "the file is too small";
    if (!quiet)
      engine::Log::Warning("Save snapshot at '{}' is too small ({} bytes < minimum header size {}).", path.string(),
                           bytes.size(), SaveHeader::MinimumSize);
    return r;
  }
  try {
    int headerSize = 0;
    auto header = SaveHeader::FromBytes(bytes, headerSize, quiet ? std::string() : path.string());
    if (!header) {
      r.problem = "the header cannot be read";
      return r;
    }
    // A view into `bytes`, not a copy, so it must not outlive that vector.
    std::span<const uint8_t> payload(bytes.data() + headerSize, bytes.size() - static_cast<size_t>(headerSize));
    // Files written before the checksum existed carry no integrity text and load as they are.
    if (!header->HmacBase64.empty()) {
      // The sign is tested before the cast, as a negative size would turn into a huge one. If the
      // header says 500 and 480 bytes follow, the file was cut short and the checksum need not be
      // computed.
      if (header->PayloadSize < 0 || static_cast<size_t>(header->PayloadSize) != payload.size())
        throw std::runtime_error("the file holds " + std::to_string(payload.size()) + " payload bytes, its header says " +
                                 std::to_string(header->PayloadSize) + ": the file is damaged");
      if (!SaveChecksum::Matches(header->HmacBase64, header->RawHeaderWithoutHmac, payload))
        throw std::runtime_error("the checksum does not match: the file is damaged");
      r.checksummed = true;
    }
    std::optional<GameData> decoded;
    std::string error;
    if (!SaveCodec::Decode(payload, decoded, error)) throw std::runtime_error(error);
    if (!decoded) {
      r.problem = "the snapshot holds no game";
      if (!quiet) engine::Log::Warning("Deserialization of snapshot at '{}' returned null.", path.string());
      return r;
    }
    r.outcome = ReadOutcome::Read;
    r.timestampTicks = header->TimestampUtc;
    r.buildId = header->BuildId;
    r.payloadSize = header->PayloadSize;
    r.data = std::move(decoded);
    return r;
  } catch (const std::exception& e) {
    r.problem = e.what();
    if (!quiet) {
      engine::Log::Error("Failed to read snapshot at '{}'. Exception: {}", path.string(), e.what());
      FeedbackForm::SubmitException("Save.ReadSnapshot", std::current_exception(),
                                    "path: " + path.string() + "\nslot: " + currentSlotName_);
    }
    r.data.reset();
    return r;
  }
}

// `data` is emptied unless the result is true. Unreadable files are submitted here because
// ReadSnapshot only logs them.
bool SaveManager::TryReadSnapshot(const fs::path& path, std::optional<GameData>& data) {
  auto r = ReadSnapshot(path);
  if (r.outcome == ReadOutcome::Unreadable) {
    engine::Log::Error("Failed to read snapshot at '{}'. Exception: {}", path.string(), r.problem);
    FeedbackForm::Submit("Save.ReadSnapshot", "path: " + path.string() + "\nslot: " + currentSlotName_ + "\n" +
                                                  r.problem + "\n" + AppInfo::EnvironmentLines());
  }
  data = std::move(r.data);
  return r.outcome == ReadOutcome::Read;
}

SaveManager::SnapshotRead SaveManager::ReadWithRetries(const fs::path& path) {
  SnapshotRead r;
  for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
    r = ReadSnapshot(path);
    // Only Unreadable is worth another try; a missing or damaged file would give the same answer.
    // The pauses grow, 50 ms after the first attempt and 100 ms after the second, with none after
    // the last.
    if (r.outcome != ReadOutcome::Unreadable) break;
    // A busy disk or a file still held by a backup tool often reads a moment later.
    if (attempt < kReadAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
  }
  return r;
}

// Finds the newest save that reads, tidies the slot around it and returns the migrated data. A
// write still under way would be moving these files, hence the wait first.
SaveManager::LoadResult SaveManager::LoadAsync() {
  SaveWriter::Instance().WaitIdle();
  const std::string slot = currentSlotName_;
  const fs::path dir = SlotFolder(slot);
  const fs::path bin = dir / kSnapshot, tmp = dir / kTemp;
  // Newest first, and the search stops at the first that reads, so `damaged` holds only files
  // newer than the winner.
  const fs::path candidates[] = {bin, dir / kPrev1, dir / kPrev2};
  LoadResult result;
  std::optional<SnapshotRead> winner;
  fs::path winnerPath;
  for (const auto& p : candidates) {
    auto r = ReadWithRetries(p);
    if (r.outcome == ReadOutcome::Read) {
      winner = std::move(r);
      winnerPath = p;
      break;
    }
    if (r.outcome == ReadOutcome::Unreadable) {
      // It may hold the newest game: nothing older is loaded and nothing in the slot is touched.
      engine::Log::Error("The save snapshot at '{}' could not be read ({}); slot '{}' is left as it is.", p.string(),
                         r.problem, slot);
      FeedbackForm::Submit("Save.ReadSnapshot",
                           "path: " + p.string() + "\nslot: " + slot + "\n" + r.problem + "\n" + AppInfo::EnvironmentLines());
      result.status = LoadStatus::Unreadable;
      result.unreadable = p;
      result.problem = r.problem;
      result.errorCode = r.errorCode;
      return result;
    }
    if (r.outcome == ReadOutcome::Damaged) result.damaged.push_back(p);
  }

  // A crash between the last two moves of a write leaves the newest save complete in "snapshot.tmp".
  bool fromTemp = false;
  try {
    if (ops_->Exists(tmp) && !ops_->IsDirectory(tmp)) {
      auto t = ReadSnapshot(tmp, true);
      // The checksum is required because a temp file may be half written, and without one that
      // could go unnoticed. It must also be strictly newer: a temp stamped 200 beats a snapshot
      // stamped 100, but an equal stamp keeps the snapshot.
      if (t.outcome == ReadOutcome::Read && t.checksummed && (!winner || t.timestampTicks > winner->timestampTicks)) {
        engine::Log::Warning("Slot '{}' holds a complete newer save in '{}' that was not moved into place; loading it.",
                             slot, tmp.string());
        winner = std::move(t);
        winnerPath = tmp;
        fromTemp = true;
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("Could not look at '{}': {}", tmp.string(), e.what());
  }

  if (!winner) {
    // Returning here comes before any archiving, so when nothing reads, the damaged files stay
    // where they are.
    result.status = result.damaged.empty() ? LoadStatus::Missing : LoadStatus::Damaged;
    engine::Log::Warning("No valid save found for slot '{}'. Checked: '{}', '{}', '{}'.", slot, candidates[0].string(),
                         candidates[1].string(), candidates[2].string());
    return result;
  }

  {
    std::lock_guard l(fileLock_);
    // Damaged newer snapshots go aside, so the writes that follow cannot rotate the good one away.
    if (!result.damaged.empty()) {
      result.archivedTo = MoveToArchive(dir, "damaged", result.damaged);
      if (!result.archivedTo.empty())
        engine::Log::Warning("Moved the damaged snapshots of slot '{}' to '{}'.", slot, result.archivedTo.string());
    }
    if (fromTemp) {
      try {
        // With no current snapshot, as after a crash just before the last move or once a damaged
        // one was archived, a plain rename is enough. Rotating then would push the older snapshots
        // back a place and drop the oldest for nothing.
        if (ops_->Exists(bin)) Rotate(slot, dir);
        else ops_->Rename(tmp, bin);
        winnerPath = bin;
        const auto& d = *winner->data;
        Prepared meta;
        meta.slot = slot;
        meta.schemaVersion = d.SchemaVersion;
        meta.timestampTicks = winner->timestampTicks;
        meta.buildId = winner->buildId;
        meta.payloadSize = winner->payloadSize;
        meta.createdVersion = d.GameVersionCreated.value_or("");
        meta.lastVersion = d.LastGameVersion.value_or("");
        WriteMeta(meta, dir);
      } catch (const std::exception& e) {
        // The game is already in memory, so loading goes on from the temp file's data even if the
        // move fails.
        engine::Log::Warning("The newer save of slot '{}' could not be moved into place: {}", slot, e.what());
      }
    }
  }

  // Runs after the files have settled, so the path handed over is where the loaded snapshot now
  // lies. The lock has been released by then.
  Migrations::SaveMigrationRunner::Run(*winner->data, AppInfo::Version(), slot, winnerPath);
  result.found = true;
  result.status = LoadStatus::Loaded;
  result.data = std::move(winner->data);
  result.path = winnerPath;
  return result;
}

}  // namespace Harrowick::SaveData
