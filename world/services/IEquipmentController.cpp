#include "world/services/IEquipmentController.h"

#include "engine/core/Runtime.h"

namespace Dunmarrow::Services {

IEquipmentController* IEquipmentController::Instance() {
  if (auto* c = slot_.Get()) return c;
  return engine::Runtime::Current().FindObjectOfType<IEquipmentController>();
}

IEquipmentController& IEquipmentController::Get() {
  static IEquipmentController neutral;
  if (auto* c = Instance()) return *c;
  return neutral;
}

engine::Event<>& IEquipmentController::OnEquipmentChanged() {
  // Shared by every controller that keeps no event of its own; nothing raises it.
  static engine::Event<> never;
  return never;
}

}  // namespace Dunmarrow::Services
