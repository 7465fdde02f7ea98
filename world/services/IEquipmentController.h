#pragma once
#include "engine/core/Event.h"
#include "world/resources/HeroStatMapping.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

class IStatDefinition;

// What the hero needs of the equipment: totals of the equipped affixes and a change event.
// Without a controller every gear term is 0.
class IEquipmentController {
 public:
  virtual ~IEquipmentController() = default;

  // The registered controller, else the first in the scene, else null.
  static IEquipmentController* Instance();
  static void SetInstance(IEquipmentController* controller) { slot_.Set(controller); }
  static void ClearInstance(IEquipmentController* controller) { slot_.Clear(controller); }

  // Raised after the equipped items change.
  virtual engine::Event<>& OnEquipmentChanged() = 0;
  // Sum of the affix values of every equipped item whose stat maps to `mapping`.
  virtual float GetTotalForMapping(Hero::HeroStatMapping mapping) const = 0;
  // Sum of the affix values of every equipped item whose stat is `stat`; 0 for none.
  virtual float GetTotalForStat(const IStatDefinition* stat) const = 0;

 private:
  inline static ServiceSlot<IEquipmentController> slot_;
};

}  // namespace Dunmarrow::Services
