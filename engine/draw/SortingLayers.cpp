/*
 * Maps layer names to positions in one fixed list by a linear search.
 */
#include "engine/draw/SortingLayers.h"

namespace engine {
const std::vector<std::string>& SortingLayers::Names() {
  static const std::vector<std::string> names{"Background", "Terrain", "Decoration", "Default", "Characters",
                                              "Effects", "Foreground", "Canvas", "UI"};
  return names;
}
int SortingLayers::Index(std::string_view name) {
  const auto& n = Names();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  // An unknown name gets 3, the position of "Default" after Background 0, Terrain 1 and Decoration
  // 2; the number must follow that entry.
  return 3;
}
bool SortingLayers::Exists(std::string_view name) {
  for (auto& n : Names())
    if (n == name) return true;
  return false;
}
}  // namespace engine
