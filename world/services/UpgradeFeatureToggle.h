#pragma once

namespace Dunmarrow::Services {

// Switches stat-upgrade purchases off; once set, nothing clears it.
class UpgradeFeatureToggle {
 public:
  inline static bool DisableStatUpgrades = true;
};

}  // namespace Dunmarrow::Services
