#include "world/map/DecorConfig.h"

#include <cmath>

namespace Dunmarrow::MapGeneration {

bool DecorConfig::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a decoration's \"config\" must be an object";
    return false;
  }
  weight = j.value("weight", weight);
  minX = j.value("minX", minX);
  if (auto it = j.find("maxX"); it != j.end()) maxX = it->is_null() ? std::numeric_limits<float>::infinity() : it->get<float>();
  topBuffer = j.value("topBuffer", topBuffer);
  bottomBuffer = j.value("bottomBuffer", bottomBuffer);
  sideBuffer = j.value("sideBuffer", sideBuffer);
  borderOnly = j.value("borderOnly", borderOnly);
  topBorderOffset = j.value("topBorderOffset", topBorderOffset);
  bottomBorderOffset = j.value("bottomBorderOffset", bottomBorderOffset);
  leftBorderOffset = j.value("leftBorderOffset", leftBorderOffset);
  rightBorderOffset = j.value("rightBorderOffset", rightBorderOffset);
  if (std::isnan(weight) || std::isnan(minX) || std::isnan(maxX)) {
    error = "a decoration's weight and x window must be numbers";
    return false;
  }
  return true;
}

}  // namespace Dunmarrow::MapGeneration
