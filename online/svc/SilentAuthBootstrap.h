#pragma once
#include "engine/core/Component.h"

namespace Harrowick::SVC {

// A test piece of the online services: when created it prepares the backend itself (not through
// the shared start-up) and signs in anonymously, logging the player id.
class SilentAuthBootstrap : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace Harrowick::SVC
