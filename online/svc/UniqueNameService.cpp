/*
 * Sets the player's name in two steps: the backend takes the name first, then the same name is
 * saved under the player data key. Between the steps the name waits in _pendingKey, which lets a
 * failed save be repeated and lets LocalProfile answer with the new name already.
 */
#include "online/svc/UniqueNameService.h"

#include "engine/core/Log.h"
#include "online/svc/SvcInitializer.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

namespace {
std::optional<std::string> _pendingKey;
}

const std::optional<std::string>& UniqueNameService::PendingKey() { return _pendingKey; }
void UniqueNameService::ResetForTests() { _pendingKey.reset(); }

Task<Nothing> UniqueNameService::RetryPendingKey() {
  if (!_pendingKey) return Task<Nothing>::FromValue({});
  const std::string name = *_pendingKey;
  Task<Nothing> out;
  OnlineBackend::Current()
      .SavePlayerData({{Wire::kDisplayNameKey, name}})
      .Then({}, [out, name](const Task<Nothing>& t) {
        // Cleared only if the waiting name is still the one just saved: if "Bob" was set while
        // "Ann" was being saved, "Bob" stays waiting.
        if (t.Succeeded() && _pendingKey == name) _pendingKey.reset();
        // Completes after a failed save as well; callers look at PendingKey to learn whether the
        // name was stored.
        out.Complete(Nothing{});
      });
  return out;
}

Task<UniqueNameService::Answer> UniqueNameService::SetUniqueAsync(const std::string& desiredName) {
  Task<Answer> out;
  SvcInitializer::EnsureInitializedAsync().Then({}, [out, desiredName](const Task<Nothing>& init) {
    if (init.Faulted()) return out.Fail(init.Error());
    OnlineBackend::Current().UpdatePlayerName(desiredName).Then({}, [out, desiredName](const Task<std::string>& t) {
      // A refused name is an answer, not a fault; only a failed sign-in faults this task.
      if (t.Faulted()) return out.Complete({false, FailedMessage});
      // The name is the player's now; a key that fails to store is kept and stored again later.
      _pendingKey = desiredName;
      RetryPendingKey().Then({}, [out, desiredName](const Task<Nothing>&) {
        if (_pendingKey) engine::Log::Warning("The display name was set but not yet stored; it is stored again on the next try.");
        out.Complete({true, desiredName});
      });
    });
  });
  return out;
}

}  // namespace Harrowick::SVC
