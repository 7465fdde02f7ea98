/*
 * Prepares the backend and then signs in anonymously, with both outcomes written to the log. The
 * steps are chained because the session is checked only once the preparation has succeeded.
 */
#include "online/svc/SilentAuthBootstrap.h"

#include "engine/core/Log.h"
#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

void SilentAuthBootstrap::Awake() {
  OnlineBackend::Current().Initialize().Then(this, [this](const Task<Nothing>& init) {
    if (init.Faulted()) {
      engine::Log::Warning("The online services could not be prepared: {}", init.Error().message);
      return;
    }
    auto& backend = OnlineBackend::Current();
    // An existing session is kept; no second sign-in is made and no player id is logged.
    if (backend.IsSignedIn()) return;
    backend.SignInAnonymously().Then(this, [](const Task<PlayerInfo>& t) {
      if (t.Faulted()) engine::Log::Warning("The anonymous sign-in failed: {}", t.Error().message);
      else engine::Log::Info("Signed in (anon). PlayerId={}", t.Value().playerId);
    });
  });
}

}  // namespace Harrowick::SVC
