/*
 * Reads optional, typed fields out of a JSON object for the skill loaders. Each reader goes
 * through Field: a missing or null value returns true and leaves out alone, so the caller's
 * default stands. A value of the wrong type returns false with a message naming the key, also
 * without touching out.
 */
#include "world/skills/SkillJson.h"

#include <cmath>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Skills {

namespace {
const nlohmann::json* Field(const nlohmann::json& j, const char* key) {
  // A value that is not an object counts as having no fields, so the readers then succeed with the
  // defaults.
  if (!j.is_object()) return nullptr;
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return nullptr;
  return &*it;
}
}  // namespace

bool SkillJson::Float(const nlohmann::json& j, const char* key, float& out, std::string& error) {
  const nlohmann::json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_number()) {
    error = std::string("the field \"") + key + "\" must be a number";
    return false;
  }
  const double d = v->get<double>();
  const float f = static_cast<float>(d);
  // Checked after narrowing: 1e39 is finite as a double but infinite as a float, and is refused.
  if (!std::isfinite(f)) {
    error = std::string("the field \"") + key + "\" must be a finite number";
    return false;
  }
  out = f;
  return true;
}

bool SkillJson::Int(const nlohmann::json& j, const char* key, int32_t& out, std::string& error) {
  const nlohmann::json* v = Field(j, key);
  if (!v) return true;
  // A number written as 4.0 is refused, since the parser keeps it as floating point.
  if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX) {
    error = std::string("the field \"") + key + "\" must be a whole number";
    return false;
  }
  out = static_cast<int32_t>(v->get<int64_t>());
  return true;
}

bool SkillJson::Bool(const nlohmann::json& j, const char* key, bool& out, std::string& error) {
  const nlohmann::json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_boolean()) {
    error = std::string("the field \"") + key + "\" must be true or false";
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool SkillJson::Text(const nlohmann::json& j, const char* key, std::string& out, std::string& error) {
  const nlohmann::json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_string()) {
    error = std::string("the field \"") + key + "\" must be a text";
    return false;
  }
  out = v->get<std::string>();
  return true;
}

}  // namespace Dunmarrow::Skills
