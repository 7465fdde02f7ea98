/*
 * Writes developer log lines for the categories that are switched on, and drops the rest before
 * any text is formatted.
 */
#include "online/console/DMLogger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Dunmarrow {

void DMLogger::Log(const std::string& message, DMLogCategory category, const engine::GameObject* context) {
  if (!_enabledCategories.count(category)) return;
  if (context)
    engine::Log::Info("[{}] {} ({})", DMLogCategoryName(category), message, context->name());
  else
    engine::Log::Info("[{}] {}", DMLogCategoryName(category), message);
}

std::string DMLogger::DescribeEnabled() {
  if (_enabledCategories.empty()) return "No log categories are enabled.";
  std::string out;
  // The set is ordered by enum value, so Hero comes before Combat whichever was enabled first.
  for (DMLogCategory c : _enabledCategories) {
    if (!out.empty()) out += ", ";
    out += DMLogCategoryName(c);
  }
  return out;
}

}  // namespace Dunmarrow
