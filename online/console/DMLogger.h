#pragma once
#include <set>
#include <string>

#include "online/console/DMLogCategory.h"

namespace engine {
class GameObject;
}

namespace Dunmarrow {

// Developer log lines sorted by category; every category starts switched off on each start of
// the game, and the console's "enable-log" and "disable-log" switch them.
class DMLogger {
 public:
  // An information line "[Category] message" (with the context object's name) when the
  // category is switched on; nothing otherwise.
  static void Log(const std::string& message, DMLogCategory category = DMLogCategory::General,
                  const engine::GameObject* context = nullptr);
  static void EnableLogCategory(DMLogCategory category) { _enabledCategories.insert(category); }
  static void DisableLogCategory(DMLogCategory category) { _enabledCategories.erase(category); }
  static const std::set<DMLogCategory>& ListLogCategories() { return _enabledCategories; }
  // The enabled set as the console prints it: "Hero, Combat", or "No log categories are enabled."
  static std::string DescribeEnabled();
  static void ResetForTests() { _enabledCategories.clear(); }

 private:
  static inline std::set<DMLogCategory> _enabledCategories;
};

}  // namespace Dunmarrow
