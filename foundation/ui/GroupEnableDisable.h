#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace Harrowick::Utilities {

// Switches groups of objects on and off at start, and flips one object on request.
class GroupEnableDisable : public engine::Component {
 public:
  engine::Ref<engine::GameObject> objectToToggle;
  std::vector<engine::Ref<engine::GameObject>> objectsToEnable;
  std::vector<engine::Ref<engine::GameObject>> objectsToDisable;

  void Start() override;
  void ToggleObject();
};

}  // namespace Harrowick::Utilities
