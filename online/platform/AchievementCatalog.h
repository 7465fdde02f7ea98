#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Dunmarrow::Platform {

// The achievements as the platform lists them: id, the title and line the player reads, and
// the picture of the achievements screen, in the screen's order.
class AchievementCatalog {
 public:
  struct Definition {
    std::string id;
    std::string title;
    std::string description;
    std::string icon;  // "<sheet>:<sprite>"
  };

  static const std::vector<Definition>& All();
  // Null for an id the platform does not know.
  static const Definition* Find(std::string_view id);
};

}  // namespace Dunmarrow::Platform
