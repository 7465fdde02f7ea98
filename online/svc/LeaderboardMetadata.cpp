/*
 * Builds the version pair for a score from the save's own values, and fills any gap with the
 * running build's version.
 */
#include "online/svc/LeaderboardMetadata.h"

#include <exception>

#include "foundation/core/AppInfo.h"
#include "foundation/core/Oracle.h"

namespace Harrowick::SVC {

Dunmarrow::Online::Wire::ScoreMetadata LeaderboardMetadata::Build() {
  std::string app;
  try {
    // Read first and kept outside the try, so the handler can still use it when a later step
    // throws.
    app = AppInfo::Version();
    std::string created, last;
    if (auto* o = Oracle::oracle) {
      created = o->saveData.GameVersionCreated.value_or("");
      last = o->saveData.LastGameVersion.value_or("");
    }
    if (created.empty()) created = app;
    if (last.empty()) last = app;
    return {{"GameVersionCreated", created}, {"LastGameVersion", last}};
  } catch (const std::exception&) {
    return {{"GameVersionCreated", app}, {"LastGameVersion", app}};
  }
}

}  // namespace Harrowick::SVC
