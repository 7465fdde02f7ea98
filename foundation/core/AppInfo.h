#pragma once
#include <string>

namespace Harrowick {

// What the running build says about itself: its dotted version (stamped into saves, snapshot
// headers and reports) and the environment lines of every report.
class AppInfo {
 public:
  static std::string Version();
  // Tests play other versions (migrations depend on it); an empty text restores the build's own.
  static void SetVersion(const std::string& version);
  // "AppVersion: ...", "Platform: ..." and "EngineVersion: ...", each ended by a line break.
  static std::string EnvironmentLines();
};

}  // namespace Harrowick
