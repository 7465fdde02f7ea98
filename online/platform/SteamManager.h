#pragma once
#include "engine/core/Component.h"

// The desktop store's connection; this build has none, so it never initialises. One per object:
// a second one on the same object removes itself.
class SteamManager : public engine::Component {
 public:
  bool Initialized() const { return false; }

  void Awake() override;
};
