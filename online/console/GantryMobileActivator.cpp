/*
 * Counts how long three or more fingers stay down and toggles the console when the hold is long
 * enough.
 */
#include "online/console/GantryMobileActivator.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Screen.h"
#include "online/console/DeveloperConsoleWindow.h"

namespace Dunmarrow {

void GantryMobileActivator::Bootstrap() {
  auto& rt = engine::Runtime::Current();
  if (rt.FindObjectOfType<GantryMobileActivator>(true)) return;
  engine::GameObject* go = engine::GameObject::Create(ObjectName);
  rt.DontDestroyOnLoad(go);
  go->AddComponent<GantryMobileActivator>();
}

void GantryMobileActivator::Awake() {
  _console = engine::Runtime::Current().FindObjectOfType<DeveloperConsoleWindow>(true);
}

void GantryMobileActivator::Update() {
  if (!engine::ui::Screen::isMobile()) return;
  if (!_console) {
    // The console may not exist yet when this component wakes, so the search is repeated each
    // frame until it is found.
    _console = engine::Runtime::Current().FindObjectOfType<DeveloperConsoleWindow>(true);
    if (!_console) return;
  }
  if (engine::Input::touchCount() < 3) {
    _touchTimer = 0;
    return;
  }
  // Unscaled time keeps the hold the same length when the game is paused or sped up.
  _touchTimer += engine::Time::unscaledDeltaTime();
  if (_touchTimer >= holdDuration) {
    _console->Toggle();
    _touchTimer = 0;
  }
}

}  // namespace Dunmarrow
