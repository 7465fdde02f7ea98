#pragma once
#include <string>

namespace engine {

// System services. Headless (no video) they fall back to in-process behaviour.
class Platform {
 public:
  static void SetClipboard(const std::string& text);
  static std::string GetClipboard();
  // Opens an address with the system's handler (SDL; never a shell). False when it failed.
  static bool OpenUrl(const std::string& url);
  // Name of the running platform ("Linux").
  static std::string Name();
  static bool headless();
  static void SetHeadless(bool h);
};

}  // namespace engine
