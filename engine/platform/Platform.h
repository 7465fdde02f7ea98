#pragma once
#include <filesystem>
#include <string>

namespace engine {

// System services. Headless (no video) they fall back to in-process behaviour.
class Platform {
 public:
  static void SetClipboard(const std::string& text);
  static std::string GetClipboard();
  // Opens an address with the system's handler (SDL; never a shell). False when it failed.
  static bool OpenUrl(const std::string& url);
  // "file://" and the absolute path with every byte outside the unreserved set and "/"
  // percent-encoded, so spaces, '#', '?' and non-ASCII names reach the handler intact.
  static std::string FileUrl(const std::filesystem::path& path);
  // Name of the running platform ("Linux").
  static std::string Name();
  static bool headless();
  static void SetHeadless(bool h);
};

}  // namespace engine
