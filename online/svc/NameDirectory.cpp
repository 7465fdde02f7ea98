/*
 * Turns a list of player ids into display names with one cloud call after the shared sign-in. A
 * failed sign-in faults the task, but a failed call completes it with an empty map, so callers can
 * still show ids.
 */
#include "online/svc/NameDirectory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "online/svc/SvcInitializer.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

Task<std::map<std::string, std::string>> NameDirectory::GetDisplayNamesAsync(const std::vector<std::string>& playerIds) {
  using Names = std::map<std::string, std::string>;
  Task<Names> out;
  std::vector<std::string> ids;
  // Drops repeats and keeps first-seen order: {a, b, a} is sent as {a, b}.
  for (const auto& id : playerIds)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  SvcInitializer::EnsureInitializedAsync().Then({}, [out, ids](const Task<Nothing>& init) {
    if (init.Faulted()) return out.Fail(init.Error());
    if (ids.empty()) return out.Complete({});
    OnlineBackend::Current()
        .CallFunction(Wire::kGetDisplayNames, {{"playerIds", ids}})
        .Then({}, [out](const Task<nlohmann::json>& t) {
          if (t.Faulted()) {
            engine::Log::Warning("GetDisplayNames cloud function failed: {}. Falling back to anonymous ids.",
                                 t.Error().message);
            return out.Complete({});
          }
          Names names;
          // Entries whose value is not a string are left out, and a reply that is not an object
          // gives an empty map.
          if (t.Value().is_object())
            for (auto it = t.Value().begin(); it != t.Value().end(); ++it)
              if (it.value().is_string()) names[it.key()] = it.value().get<std::string>();
          out.Complete(std::move(names));
        });
  });
  return out;
}

}  // namespace Harrowick::SVC
