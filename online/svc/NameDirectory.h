#pragma once
#include <map>
#include <string>
#include <vector>

#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

// Other players' display names through the "GetDisplayNames" cloud function.
class NameDirectory {
 public:
  // Player id to display name; empty when the function fails (a warning is logged).
  static Dunmarrow::Online::Task<std::map<std::string, std::string>> GetDisplayNamesAsync(
      const std::vector<std::string>& playerIds);
};

}  // namespace Harrowick::SVC
