#pragma once
#include "world/resources/HeroStatMapping.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

class IStatDefinition;

// What the hero's stats need of the forge's crafting service: the stat definition of a hero
// stat. Until the service registers, Get() hands out the neutral one, which knows no stat, so
// the gear critical-chance term is 0.
class ICraftingService {
 public:
  virtual ~ICraftingService() = default;

  // The registered service, else the neutral one.
  static ICraftingService& Get() {
    static ICraftingService neutral;
    return slot_.GetOr(neutral);
  }
  static void SetInstance(ICraftingService* service) { slot_.Set(service); }
  static void ClearInstance(ICraftingService* service) { slot_.Clear(service); }

  // The first stat definition whose hero mapping is `mapping`, or null.
  virtual const IStatDefinition* GetStatByMapping(Hero::HeroStatMapping mapping) const { return nullptr; }

 protected:
  ICraftingService() = default;

 private:
  inline static ServiceSlot<ICraftingService> slot_;
};

}  // namespace Dunmarrow::Services
