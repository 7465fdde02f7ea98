#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Dunmarrow::Online {

// This device's secret for the anonymous sign-in: 32 random bytes as hex in
// "<data folder>/Online/device_credential", outside every save, so it never travels in an
// export string. Whoever holds it can sign in as this player, so it is never logged or shown.
class DeviceCredential {
 public:
  static std::filesystem::path FilePath(const std::filesystem::path& dataDir);
  // Reads the credential, making one on first use. A damaged file is renamed to
  // "device_credential.damaged" (and `note` says so) before a new one is made. Worker thread.
  static std::optional<std::string> LoadOrCreate(const std::filesystem::path& dataDir, std::string* error,
                                                 std::string* note = nullptr);
  // `bytes` random bytes from the system's secure source, as lower-case hex.
  static std::string RandomHex(size_t bytes);
  // An unkeyed BLAKE2b digest as hex, `bytes` long; for identifiers derived from secrets.
  static std::string DigestHex(std::string_view text, size_t bytes);
};

}  // namespace Dunmarrow::Online
