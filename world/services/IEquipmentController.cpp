#include "world/services/IEquipmentController.h"

#include "engine/core/Runtime.h"

namespace Dunmarrow::Services {

IEquipmentController* IEquipmentController::Instance() {
  if (auto* c = slot_.Get()) return c;
  return engine::Runtime::Current().FindObjectOfType<IEquipmentController>();
}

}  // namespace Dunmarrow::Services
