#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
 public:
  // Writes to "<path>.tmp", flushes it to disk and renames it over `path`.
  static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
  // Whole file into `out`; false when it cannot be read.
  static bool Read(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);
};

}  // namespace engine
