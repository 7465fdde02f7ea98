#pragma once
#include "engine/core/Event.h"
#include "world/resources/HeroStatMapping.h"
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

class IStatDefinition;

// What the hero needs of the equipment: totals of the equipped affixes and a change event.
// Without a controller Get() hands out the neutral one: nothing equipped, so every gear term is
// 0, and its change event is never raised.
class IEquipmentController {
 public:
  virtual ~IEquipmentController() = default;

  // The registered controller, else the first in the scene, else null: for a caller that must
  // tell a real one from none.
  static IEquipmentController* Instance();
  // The same, else the neutral one.
  static IEquipmentController& Get();
  static void SetInstance(IEquipmentController* controller) { slot_.Set(controller); }
  static void ClearInstance(IEquipmentController* controller) { slot_.Clear(controller); }

  // Raised after the equipped items change.
  virtual engine::Event<>& OnEquipmentChanged();
  // Sum of the affix values of every equipped item whose stat maps to `mapping`; 0 for none.
  virtual float GetTotalForMapping(Hero::HeroStatMapping mapping) const { return 0; }
  // Sum of the affix values of every equipped item whose stat is `stat`; 0 for none.
  virtual float GetTotalForStat(const IStatDefinition* stat) const { return 0; }

 protected:
  IEquipmentController() = default;

 private:
  inline static ServiceSlot<IEquipmentController> slot_;
};

}  // namespace Dunmarrow::Services
