#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The fixed order of sorting layers, back to front. Unknown names sort as "Default".
class SortingLayers {
 public:
  static const std::vector<std::string>& Names();
  // Position of the layer in the order; "Default"'s position for an unknown name (logged once).
  static int Index(std::string_view name);
  static bool Exists(std::string_view name);
};

}  // namespace engine
