/*
 * Starts a silent sign-in once at start, offers an interactive one on request, and waits for the
 * achievement record's pending work at quit.
 */
#include "online/platform/AutoGameServicesSignIn.h"

#include "engine/core/Runtime.h"
#include "online/platform/GameServices.h"
#include "online/platform/LocalGameServices.h"

namespace Dunmarrow::Platform {

void AutoGameServicesSignIn::Awake() {
  if (dontDestroyOnLoad) engine::Runtime::Current().DontDestroyOnLoad(gameObject());
}

void AutoGameServicesSignIn::Start() {
  auto& services = GameServices::Current();
  if (!services.IsSignedIn()) services.SignIn(false);
}

void AutoGameServicesSignIn::PromptLoginIfNeeded() {
  auto& services = GameServices::Current();
  if (interactiveFallback && !services.IsSignedIn()) services.SignIn(true);
}

void AutoGameServicesSignIn::OnApplicationQuit() {
  // Flush belongs to LocalGameServices alone, so any other installed services are passed over
  // here. The call blocks until the worker has caught up.
  if (auto* local = dynamic_cast<LocalGameServices*>(&GameServices::Current())) local->Flush();
}

}  // namespace Dunmarrow::Platform
