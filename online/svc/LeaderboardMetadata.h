#pragma once
#include <string>

#include "online/wire/WireTypes.h"

namespace Harrowick::SVC {

// The metadata sent with every score: the versions that created and last wrote the save.
class LeaderboardMetadata {
 public:
  struct Payload {
    std::string GameVersionCreated;
    std::string LastGameVersion;
  };

  // {"GameVersionCreated", "LastGameVersion"} in this order; never an empty version (the
  // running build's version stands in).
  static Dunmarrow::Online::Wire::ScoreMetadata Build();
};

}  // namespace Harrowick::SVC
