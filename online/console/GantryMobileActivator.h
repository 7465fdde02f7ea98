#pragma once
#include "engine/core/Component.h"

namespace Dunmarrow {

class DeveloperConsoleWindow;

// Opens the developer console on a phone or tablet: three fingers held for holdDuration
// seconds show or hide it, and holding on toggles it again every holdDuration seconds.
class GantryMobileActivator : public engine::Component {
 public:
  static constexpr const char* ObjectName = "GantryMobileActivator";

  float holdDuration = 2;

  // Run once after the first scene has loaded: one opener for the whole process.
  static void Bootstrap();

  float TouchTimer() const { return _touchTimer; }

  void Awake() override;
  void Update() override;

 private:
  float _touchTimer = 0;
  engine::Ref<DeveloperConsoleWindow> _console;
};

}  // namespace Dunmarrow
