/*
 * The version comes from a replaceable text in a function-local static, with the compiled-in
 * DM_VERSION used while that text is empty; the engine line of a report ignores the replacement.
 */
#include "foundation/core/AppInfo.h"

#include "engine/platform/Platform.h"

namespace Harrowick {

namespace {
std::string& overrideVersion() {
  static std::string v;
  return v;
}
}  // namespace

std::string AppInfo::Version() { return overrideVersion().empty() ? std::string(DM_VERSION) : overrideVersion(); }

void AppInfo::SetVersion(const std::string& version) { overrideVersion() = version; }

std::string AppInfo::EnvironmentLines() {
  return "AppVersion: " + Version() + "\n" + "Platform: " + engine::Platform::Name() + "\n" +
         "EngineVersion: Dunmarrow engine " + std::string(DM_VERSION) + "\n";
}

}  // namespace Harrowick
