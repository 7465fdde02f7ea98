#pragma once

namespace Dunmarrow::Town {

// Registers the content types of the town's windows with the content database. Call before the
// first content scan, beside the other subsystems' registrations.
class TownContent {
 public:
  static void RegisterContentTypes();
};

}  // namespace Dunmarrow::Town
