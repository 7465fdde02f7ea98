/*
 * Finds an upgrade by exact, case-sensitive name in one pass over UpgradeList, skipping null
 * entries.
 */
#include "world/services/IStatUpgradeController.h"

#include "world/services/StatUpgrade.h"

namespace Dunmarrow::Services {

const Upgrades::StatUpgrade* IStatUpgradeController::FindUpgrade(std::string_view name) const {
  for (const auto* u : UpgradeList())
    if (u && u->name == name) return u;
  return nullptr;
}

}  // namespace Dunmarrow::Services
