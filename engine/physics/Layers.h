#pragma once
#include <string>
#include <string_view>

namespace engine {

// The 32 named object layers. Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI", 6 "Blocking" (obstacles the grid and the placement avoid), 7 "Hero", 8 "Enemy".
class Layers {
 public:
  static constexpr int Count = 32;
  static constexpr int Default = 0;
  static constexpr int Blocking = 6;

  // -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  // Empty for a layer without a name or out of range.
  static std::string LayerToName(int layer);
  // Names a layer (an empty name frees it). False for an index out of range or a name
  // already used by another layer.
  static bool SetLayerName(int layer, std::string_view name);
  // Restores the built-in names.
  static void ResetNames();
};

}  // namespace engine
