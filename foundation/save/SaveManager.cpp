#include "foundation/save/SaveManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "engine/storage/Paths.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/save/DateText.h"
#include "foundation/save/DiskFileOps.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveHeader.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"

namespace Harrowick::SaveData {

namespace fs = std::filesystem;
using Utilities::FeedbackForm;

namespace {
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
  ops_ = ops ? std::move(ops) : std::make_shared<DiskFileOps>();
}

void SaveManager::SetCurrentSlot(const std::string& slotName) {
  if (slotName != "Save1" && slotName != "Save2" && slotName != "Save3")
    throw std::out_of_range("Slot must be Save1, Save2, or Save3 (Parameter 'slotName')");
  currentSlotName_ = slotName;
}

fs::path SaveManager::SavesRoot() { return engine::Paths::DataDir() / "Saves"; }

fs::path SaveManager::SlotFolder(const std::string& slotName) { return SavesRoot() / slotName; }

std::string SaveManager::SlotMeta::ToJson() const {
  nlohmann::ordered_json j;
  j["schemaVersion"] = schemaVersion;
  j["timestampUtc"] = timestampUtc;
  j["buildId"] = buildId;
  j["sizeBytes"] = sizeBytes;
  j["integrity"] = integrity;
  j["createdVersion"] = createdVersion;
  j["lastVersion"] = lastVersion;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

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

bool SaveManager::SaveAsync(const GameData& data) {
  const std::string slot = currentSlotName_;
  const fs::path dir = SlotFolder(slot);
  const fs::path tmp = dir / kTemp, bin = dir / kSnapshot, prev1 = dir / kPrev1, prev2 = dir / kPrev2,
                 meta = dir / kMeta;

  std::vector<uint8_t> payload = SaveCodec::Encode(data);
  if (payload.size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("The save is too large to write.");
  SaveHeader header;
  header.SchemaVersion = data.SchemaVersion;
  header.TimestampUtc = DateText::ToTicks(engine::Clock::UtcNow());
  header.BuildId = AppInfo::Version();
  header.PayloadSize = static_cast<int32_t>(payload.size());
  std::vector<uint8_t> file = header.ToBytes();
  file.insert(file.end(), payload.begin(), payload.end());

  {
    std::lock_guard l(fileLock_);
    ops_->CreateDirectories(dir);
    ops_->Write(tmp, file);
    ops_->Flush(tmp);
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
  if (verified) verified = TryReadSnapshot(tmp, check) && check.has_value();
  if (!verified) {
    engine::Log::Warning("Verification failed after writing temp snapshot for slot '{}' at '{}'. Aborting save.", slot,
                         tmp.string());
    TrySafeDelete(tmp);
    return false;
  }

  {
    std::lock_guard l(fileLock_);
    // Renames replace their destination, so an old snapshot that cannot move never blocks the
    // new one; at every step "snapshot.bin" or "snapshot.prev1.bin" holds a save that reads.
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
      ops_->Rename(tmp, bin);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("The new snapshot could not be moved into place: ") + e.what());
    }
    SlotMeta m;
    m.schemaVersion = header.SchemaVersion;
    m.timestampUtc = DateText::RoundTrip(header.TimestampUtc);
    m.buildId = header.BuildId;
    m.sizeBytes = header.PayloadSize;
    m.createdVersion = data.GameVersionCreated.value_or("");
    m.lastVersion = data.LastGameVersion.value_or("");
    if (!TryWriteAllText(meta, m.ToJson()))
      FeedbackForm::Submit("Save.Rotate", "slot: " + slot + "\nThe slot's meta.json could not be written.\n" +
                                              AppInfo::EnvironmentLines());
  }
  return true;
}

bool SaveManager::TryReadSnapshot(const fs::path& path, std::optional<GameData>& data) {
  data.reset();
  if (!ops_->Exists(path)) {
    if (SameName(path, kSnapshot)) engine::Log::Warning("Save snapshot not found at '{}'.", path.string());
    return false;
  }
  try {
    std::vector<uint8_t> bytes = ops_->Read(path);
    if (bytes.size() < static_cast<size_t>(SaveHeader::MinimumSize)) {
      engine::Log::Warning("Save snapshot at '{}' is too small ({} bytes < minimum header size {}).", path.string(),
                           bytes.size(), SaveHeader::MinimumSize);
      return false;
    }
    int headerSize = 0;
    auto header = SaveHeader::FromBytes(bytes, headerSize, path.string());
    if (!header) return false;
    std::span<const uint8_t> payload(bytes.data() + headerSize, bytes.size() - static_cast<size_t>(headerSize));
    std::optional<GameData> decoded;
    std::string error;
    if (!SaveCodec::Decode(payload, decoded, error)) throw std::runtime_error(error);
    if (!decoded) {
      engine::Log::Warning("Deserialization of snapshot at '{}' returned null.", path.string());
      return false;
    }
    data = std::move(decoded);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("Failed to read snapshot at '{}'. Exception: {}", path.string(), e.what());
    FeedbackForm::SubmitException("Save.ReadSnapshot", std::current_exception(),
                                  "path: " + path.string() + "\nslot: " + currentSlotName_);
    data.reset();
    return false;
  }
}

SaveManager::LoadResult SaveManager::LoadAsync() {
  const fs::path dir = SlotFolder(currentSlotName_);
  const fs::path candidates[] = {dir / kSnapshot, dir / kPrev1, dir / kPrev2};
  for (const auto& p : candidates) {
    std::optional<GameData> data;
    if (!TryReadSnapshot(p, data)) continue;
    Migrations::SaveMigrationRunner::Run(*data, AppInfo::Version(), currentSlotName_, p);
    LoadResult r;
    r.found = true;
    r.data = std::move(data);
    r.path = p;
    return r;
  }
  engine::Log::Warning("No valid save found for slot '{}'. Checked: '{}', '{}', '{}'.", currentSlotName_,
                       candidates[0].string(), candidates[1].string(), candidates[2].string());
  return {};
}

}  // namespace Harrowick::SaveData
