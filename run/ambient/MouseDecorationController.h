#pragma once
#include "run/ambient/AnimalDecorationController.h"

namespace Dunmarrow::NPC {

// A mouse: wanders like any animal and stops now and then to eat.
class MouseDecorationController : public AnimalDecorationController {
 public:
  Range eatInterval{5, 10};

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine EatLoop();
  engine::RoutineHandle eating_;
};

}  // namespace Dunmarrow::NPC
