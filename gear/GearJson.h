#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "world/resources/HeroStatMapping.h"

namespace Dunmarrow::Gear {

// Field readers shared by the gear assets: a missing or null field keeps the default, a field of
// the wrong kind is an error naming the field.
class GearJson {
 public:
  static bool Int(const nlohmann::json& j, const char* key, int& out, std::string& error);
  static bool Float(const nlohmann::json& j, const char* key, float& out, std::string& error);
  static bool Bool(const nlohmann::json& j, const char* key, bool& out, std::string& error);
  static bool Text(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
  static bool Texts(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error);
  static bool Floats(const nlohmann::json& j, const char* key, std::vector<float>& out, std::string& error);
  static bool Ints(const nlohmann::json& j, const char* key, std::vector<int>& out, std::string& error);
  // "#RRGGBB" / "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
  static bool Colour(const nlohmann::json& j, const char* key, engine::Color& out, std::string& error);
  // A list of [time, value] points joined by straight lines, or of
  // {"time", "value", "inTangent", "outTangent"} keys.
  static bool Curve(const nlohmann::json& j, const char* key, engine::Curve& out, bool& present, std::string& error);
  // A hero stat by its name ("MoveSpeed") or number.
  static bool Mapping(const nlohmann::json& j, const char* key, Hero::HeroStatMapping& out, std::string& error);
};

}  // namespace Dunmarrow::Gear
