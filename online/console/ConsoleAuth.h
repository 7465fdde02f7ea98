#pragma once
#include <string>

namespace Dunmarrow {

// The lock of the developer commands. The password is never in the code: the device setting
// "DeveloperConsolePasswordHash" holds its salted hash (libsodium's crypto_pwhash string), and
// without it nothing unlocks. After five wrong passwords further tries are refused for a minute.
class ConsoleAuth {
 public:
  static constexpr const char* PasswordHashKey = "DeveloperConsolePasswordHash";
  static constexpr int MaxFailures = 5;
  static constexpr double LockoutSeconds = 60;

  static bool IsAuthenticated() { return _isAuthenticated; }
  // Unlocks, or throws "Invalid password for developer commands." (the password is never
  // written anywhere). `line` receives what the console shows.
  static void Login(const std::string& password, std::string& line);
  static void Logout(std::string& line);
  // Throws "Developer commands are locked. Use: login <password>" unless unlocked.
  static void EnsureAuthenticated();
  // The text to store under PasswordHashKey for a password (for the developer's set-up).
  static std::string HashPassword(const std::string& password);
  // Stores the hash of a new password in the device settings and writes them; throws when the
  // password is empty or the settings cannot be written.
  static void SetPassword(const std::string& password);
  static void ResetForTests();

 private:
  static inline bool _isAuthenticated = false;
  static inline int _failures = 0;
  static inline double _lockedUntil = 0;
};

}  // namespace Dunmarrow
