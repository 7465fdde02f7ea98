#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Device preferences: int, float and string values by key, kept in "prefs.json" in the data
// folder. Save() writes atomically (temporary file, flush, rename); it also runs on quit. The
// copy the last save replaced stays as "prefs.prev.json", and a damaged or missing
// "prefs.json" falls back to it. Any thread may use them.
class Prefs {
 public:
  // Where the values in memory came from.
  enum class Origin {
    NoFile,        // neither file exists: a fresh device
    File,          // "prefs.json"
    PreviousCopy,  // "prefs.json" was damaged or missing; "prefs.prev.json" was read
    Lost,          // "prefs.json" was damaged and no good copy was left: every setting starts over
  };
  static Origin LoadedFrom();
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0.0f);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file; false (and a logged warning) when it could not be written.
  static bool Save();
  // Forgets the in-memory values and reads the file again.
  static void Reload();
  static std::filesystem::path FilePath();
  static std::filesystem::path PreviousCopyPath();
  // Test hook: make Save() fail as a full disk would.
  static void SetFailWrites(bool fail);
};

}  // namespace engine
