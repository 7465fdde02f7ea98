/*
 * Works out the data and content folders afresh on each call, so a changed override or environment
 * variable takes effect at once. A folder set by the program comes first, then the environment,
 * then built-in choices; a variable set to nothing counts as not set. DataDir also creates its
 * folder, while ContentDir only looks.
 */
#include "engine/storage/Paths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path& overrideDir() {
  static std::filesystem::path p;
  return p;
}
std::filesystem::path& contentOverride() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path Paths::DataDir() {
  std::filesystem::path dir;
  if (!overrideDir().empty()) {
    dir = overrideDir();
  } else if (const char* env = std::getenv("DUNMARROW_DATA_DIR"); env && *env) {
    dir = env;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "dunmarrow";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".local" / "share" / "dunmarrow";
  } else {
    // Last resort when not even HOME is set.
    dir = std::filesystem::temp_directory_path() / "dunmarrow";
  }
  std::error_code ec;
  // A failure is not reported here; the path is returned all the same.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void Paths::SetDataDir(const std::filesystem::path& dir) { overrideDir() = dir; }

std::filesystem::path Paths::ContentDir() {
  if (!contentOverride().empty()) return contentOverride();
  if (const char* env = std::getenv("DUNMARROW_CONTENT_DIR"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Climbs from the binary's folder: for /a/build/game it tries /a/build, then /a, and stops
    // before the root.
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      // Asking for the subfolder keeps an unrelated folder named "content" from being taken.
      if (std::filesystem::is_directory(dir / "content" / "Resource Items", ec)) return dir / "content";
    }
  }
  // Fixed when the program is built, and not checked for existence.
  return DM_CONTENT_DIR;
}

void Paths::SetContentDir(const std::filesystem::path& dir) { contentOverride() = dir; }

}  // namespace engine
