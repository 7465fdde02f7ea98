#pragma once
#include "foundation/save/SaveFileOps.h"

namespace Harrowick::SaveData {

// The real disk, through POSIX calls (fsync for flushes, rename(2) for atomic replacement).
class DiskFileOps : public SaveFileOps {
 public:
  bool Exists(const std::filesystem::path& p) override;
  void CreateDirectories(const std::filesystem::path& p) override;
  void Write(const std::filesystem::path& p, std::span<const uint8_t> bytes) override;
  void Flush(const std::filesystem::path& p) override;
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& p) override;
  std::vector<uint8_t> Read(const std::filesystem::path& p) override;
};

}  // namespace Harrowick::SaveData
