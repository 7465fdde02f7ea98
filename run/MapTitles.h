#pragma once
#include <string>

namespace engine {
class Asset;
}

namespace Dunmarrow::Run {

// The names the player reads for the map recipes ("Meadow" is "Greenway Meadows").
class MapTitles {
 public:
  // The title of a recipe; its asset name when it has none; "the map" for none.
  static std::string Of(const engine::Asset* config);
  static std::string OfName(const std::string& assetName);
};

}  // namespace Dunmarrow::Run
