#pragma once
#include <string>

#include "world/resources/HeroStatMapping.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What the hero's stats and the buff recipes need of the cauldron. Until the cauldron registers,
// Get() hands out the neutral one: no cards, so every card term is 0 and no buff is powered.
class ICauldronManager {
 public:
  virtual ~ICauldronManager() = default;

  // The registered cauldron, else the neutral one.
  static ICauldronManager& Get() {
    static ICauldronManager neutral;
    return slot_.GetOr(neutral);
  }
  static void SetInstance(ICauldronManager* manager) { slot_.Set(manager); }
  static void ClearInstance(ICauldronManager* manager) { slot_.Clear(manager); }

  // Sum of count ^ exponent over the infinity stats of `mapping`; isPercent tells whether any
  // of them is a percentage. 0 and false when none.
  virtual float GetInfinityValueFor(Hero::HeroStatMapping mapping, bool& isPercent) const {
    isPercent = false;
    return 0;
  }

  // Percent of power the buff card of the recipe named `buffName` gives (its own tier plus the
  // part shared by all buff cards); 0 or less means unpowered.
  virtual float GetBuffPowerPercent(const std::string& buffName) const { return 0; }
  // Percent taken off that recipe's cooldown; 0 without a card.
  virtual float GetBuffCooldownReductionPercent(const std::string& buffName) const { return 0; }

 protected:
  ICauldronManager() = default;

 private:
  inline static ServiceSlot<ICauldronManager> slot_;
};

}  // namespace Dunmarrow::Services
