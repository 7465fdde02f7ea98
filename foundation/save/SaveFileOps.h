#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace Harrowick::SaveData {

// The file operations under the snapshot store, one call per step, so tests can make any single
// step fail (a full disk, a refused rename, a lost flush) or stop the process after it.
// Every operation throws (std::system_error or std::runtime_error) when it fails.
class SaveFileOps {
 public:
  virtual ~SaveFileOps() = default;
  // False for a missing path; throws when the system cannot tell (no permission on a folder).
  virtual bool Exists(const std::filesystem::path& p) = 0;
  // True when the path is a folder (something that can stand where a snapshot file belongs).
  virtual bool IsDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
  }
  virtual void CreateDirectories(const std::filesystem::path& p) = 0;
  // Creates or truncates the file and writes every byte.
  virtual void Write(const std::filesystem::path& p, std::span<const uint8_t> bytes) = 0;
  // Pushes the file's data through to the storage device.
  virtual void Flush(const std::filesystem::path& p) = 0;
  // Atomically replaces `to` with `from`.
  virtual void Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Deletes the file; a missing file is not an error.
  virtual void Remove(const std::filesystem::path& p) = 0;
  virtual std::vector<uint8_t> Read(const std::filesystem::path& p) = 0;
};

}  // namespace Harrowick::SaveData
