#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Dunmarrow::Skills {

// Field readers for the skill content files. A missing or null field leaves `out` as it is;
// a field of the wrong kind (or a number that is not finite) fails with a message naming it.
class SkillJson {
 public:
  static bool Float(const nlohmann::json& j, const char* key, float& out, std::string& error);
  static bool Int(const nlohmann::json& j, const char* key, int32_t& out, std::string& error);
  static bool Bool(const nlohmann::json& j, const char* key, bool& out, std::string& error);
  static bool Text(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
};

}  // namespace Dunmarrow::Skills
