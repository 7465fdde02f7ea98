#pragma once
#include <nlohmann/json.hpp>

#include <limits>
#include <string>

#include "world/map/TerrainShapeRules.h"

namespace Dunmarrow::MapGeneration {

// Weight, x window and placement rules of one decoration entry.
struct DecorConfig {
  float weight = 1;
  float minX = 0;  // least world x of the cell (its left edge)
  float maxX = std::numeric_limits<float>::infinity();
  int topBuffer = 1;     // rows above the cell that must belong to the same band
  int bottomBuffer = 0;  // rows below
  int sideBuffer = 1;    // columns on each side
  bool borderOnly = false;  // use the border rule with the offsets instead of the buffers
  int topBorderOffset = 0;
  int bottomBorderOffset = 0;
  int leftBorderOffset = 0;
  int rightBorderOffset = 0;

  TerrainShapeRules::Offsets Offsets() const {
    return {topBorderOffset, bottomBorderOffset, leftBorderOffset, rightBorderOffset};
  }
  // Missing fields keep their defaults; "maxX": null means no upper limit.
  bool Load(const nlohmann::json& j, std::string& error);
};

}  // namespace Dunmarrow::MapGeneration
