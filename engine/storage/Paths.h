#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The per-user data folder: --data-dir, else $DUNMARROW_DATA_DIR, else $XDG_DATA_HOME/dunmarrow,
// else ~/.local/share/dunmarrow.
class Paths {
 public:
  static std::filesystem::path DataDir();
  static void SetDataDir(const std::filesystem::path& dir);  // empty clears the override
  // The content folder shipped with the game ($DUNMARROW_CONTENT_DIR, else next to the binary, else the source tree).
  static std::filesystem::path ContentDir();
  static void SetContentDir(const std::filesystem::path& dir);
};

}  // namespace engine
