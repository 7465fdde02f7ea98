#pragma once
#include <string>

#include "world/resources/HeroStatMapping.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What the hero's stats need of the cauldron: the value of the collected infinity cards of a
// stat. Without a cauldron every card term is 0.
class ICauldronManager {
 public:
  virtual ~ICauldronManager() = default;

  static ICauldronManager* Instance() { return slot_.Get(); }
  static void SetInstance(ICauldronManager* manager) { slot_.Set(manager); }
  static void ClearInstance(ICauldronManager* manager) { slot_.Clear(manager); }

  // Sum of count ^ exponent over the infinity stats of `mapping`; isPercent tells whether any
  // of them is a percentage. 0 and false when none.
  virtual float GetInfinityValueFor(Hero::HeroStatMapping mapping, bool& isPercent) const = 0;

  // Percent of power the buff card of the recipe named `buffName` gives (its own tier plus the
  // part shared by all buff cards); 0 or less means unpowered.
  virtual float GetBuffPowerPercent(const std::string& buffName) const { return 0; }
  // Percent taken off that recipe's cooldown; 0 without a card.
  virtual float GetBuffCooldownReductionPercent(const std::string& buffName) const { return 0; }

 private:
  inline static ServiceSlot<ICauldronManager> slot_;
};

}  // namespace Dunmarrow::Services
