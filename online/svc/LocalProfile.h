#pragma once
#include <optional>
#include <string>

#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

// The player's own chosen display name.
class LocalProfile {
 public:
  // The name under "display_name", or none when the player never chose one.
  static Dunmarrow::Online::Task<std::optional<std::string>> GetMyDisplayNameAsync();
};

}  // namespace Harrowick::SVC
