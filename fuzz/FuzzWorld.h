/*
 * Prepares a headless engine over a temporary folder and can record and rebuild that folder's
 * contents. Setup comes first; a target may then keep the result of Files as its reference,
 * compare later readings with it, and pass it to Restore after an input that was allowed to change
 * the data.
 */
#pragma once
// A throw-away game for the fuzz targets: its own data folder, a loaded slot with a save on disk.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveManager.h"

namespace fuzz_world {

namespace fs = std::filesystem;

inline fs::path MakeDataDir() {
  // mkdtemp writes the final name into this array, so it must be writable.
  char tmpl[] = "/tmp/dm_fuzz_XXXXXX";
  char* d = ::mkdtemp(tmpl);
  if (!d) std::abort();
  return fs::path(d);
}

// Quiet logs, headless platform, a fresh data folder.
inline fs::path Setup() {
  engine::Log::SetConsoleEnabled(false);
  engine::Platform::SetHeadless(true);
  // Constructed before the exit handler is registered, so it is still alive when the handler runs.
  static fs::path dir = MakeDataDir();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(dir, ec);
  });
  engine::Paths::SetDataDir(dir);
  engine::Prefs::DeleteAll();
  return dir;
}

// Keys are full paths, which Restore can open directly. Empty directories are not recorded.
inline std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return out;
  for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

inline void Restore(const fs::path& dir, const std::map<std::string, std::string>& files) {
  std::error_code ec;
  // Wiping first also removes files that were added after the recording.
  fs::remove_all(dir, ec);
  for (auto& [path, bytes] : files) {
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace fuzz_world
