/*
 * Looks up the player's display name after the shared sign-in, preferring one that
 * UniqueNameService still holds as unsaved, since the stored key may lag behind it.
 */
#include "online/svc/LocalProfile.h"

#include "online/svc/SvcInitializer.h"
#include "online/svc/UniqueNameService.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

Task<std::optional<std::string>> LocalProfile::GetMyDisplayNameAsync() {
  Task<std::optional<std::string>> out;
  SvcInitializer::EnsureInitializedAsync().Then({}, [out](const Task<Nothing>& init) {
    if (init.Faulted()) return out.Fail(init.Error());
    if (const auto& pending = UniqueNameService::PendingKey()) {
      // The backend took this name but its key is not stored yet: it is the player's name.
      const std::string name = *pending;
      // The copied name is the answer whether or not the retry stores it; a successful retry
      // resets the value `pending` refers to.
      UniqueNameService::RetryPendingKey().Then({}, [out, name](const Task<Nothing>&) { out.Complete(name); });
      return;
    }
    OnlineBackend::Current()
        .LoadPlayerData({Wire::kDisplayNameKey})
        .Then({}, [out](const Task<std::map<std::string, std::string>>& t) {
          if (t.Faulted()) return out.Fail(t.Error());
          auto it = t.Value().find(Wire::kDisplayNameKey);
          // A missing key is a normal answer (none); only a failed load or sign-in faults the
          // task.
          out.Complete(it == t.Value().end() ? std::nullopt : std::optional<std::string>(it->second));
        });
  });
  return out;
}

}  // namespace Harrowick::SVC
