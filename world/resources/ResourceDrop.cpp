/*
 * Turns the JSON of drop tables into ResourceDrop values and lists of chances. ReadList hands each
 * array element to FromJson, which reads the fields in turn and stops at the first bad one. A
 * failure travels up as false plus a message, and ReadList puts the field name and the entry's
 * position in front of it.
 */
#include "world/resources/ResourceDrop.h"

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Upgrades {

namespace {

using nlohmann::json;

// The range is tested on the 64-bit value before the cast, so 3000000000 is refused rather than
// narrowed. A number written as 2.0 is refused too, because the parser holds it as floating point.
bool ReadInt(const json& v, const char* what, int& out, std::string& error) {
  if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
      v.get<int64_t>() > std::numeric_limits<int>::max()) {
    error = std::string("\"dropRange\" ") + what + " must be a whole number";
    return false;
  }
  out = static_cast<int>(v.get<int64_t>());
  return true;
}

// An absent or null field succeeds without touching out, which is how the defaults of ResourceDrop
// survive, the infinite maxX included.
bool ReadFloat(const json& j, const char* key, float& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number()) {
    error = std::string("the drop field \"") + key + "\" must be a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

}  // namespace

bool ResourceDrop::FromJson(const json& j, ResourceDrop& out, std::string& error) {
  // Starting from a fresh value keeps fields of an earlier read from showing through where this
  // object leaves them out.
  out = ResourceDrop();
  if (!j.is_object()) {
    error = "a drop must be an object";
    return false;
  }
  if (!engine::ReadAssetRef(j, "resource", out.resource, error)) return false;
  if (auto it = engine::JsonFields::Lookup(j, "dropRange"); it != j.end() && !it->is_null()) {
    if (it->is_array() && it->size() == 2) {
      if (!ReadInt((*it)[0], "least", out.dropRange.x, error) || !ReadInt((*it)[1], "most", out.dropRange.y, error))
        return false;
    } else if (it->is_object() && engine::JsonFields::Has(*it, "x") && engine::JsonFields::Has(*it, "y")) {
      if (!ReadInt(engine::JsonFields::At(*it, "x"), "x", out.dropRange.x, error) || !ReadInt(engine::JsonFields::At(*it, "y"), "y", out.dropRange.y, error))
        return false;
    } else {
      // Reached by an array of any length but two, by an object lacking x or y, and by a bare
      // number.
      error = "\"dropRange\" must be [least, most]";
      return false;
    }
  }
  if (!ReadFloat(j, "weight", out.weight, error) || !ReadFloat(j, "minX", out.minX, error) ||
      !ReadFloat(j, "maxX", out.maxX, error))
    return false;
  return engine::ReadAssetRef(j, "requiredQuest", out.requiredQuest, error);
}

bool ResourceDrop::ReadList(const json& j, const std::string& key, std::vector<ResourceDrop>& out,
                            std::string& error) {
  out.clear();
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = "the field \"" + key + "\" must be a list of drops";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    ResourceDrop d;
    std::string why;
    if (!FromJson((*it)[i], d, why)) {
      // Positions count from 1 for the content author, so a fault at index 1 reads as entry 2.
      error = "\"" + key + "\" entry " + std::to_string(i + 1) + ": " + why;
      // Dropping the entries read so far means the caller gets the whole list or an empty one.
      out.clear();
      return false;
    }
    out.push_back(std::move(d));
  }
  return true;
}

bool ResourceDrop::ReadChances(const json& j, const std::string& key, std::vector<float>& out,
                               std::string& error) {
  out.clear();
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = "the field \"" + key + "\" must be a list of numbers";
    return false;
  }
  for (const auto& v : *it) {
    if (!v.is_number()) {
      error = "the field \"" + key + "\" must hold only numbers";
      out.clear();
      return false;
    }
    out.push_back(v.get<float>());
  }
  return true;
}

}  // namespace Dunmarrow::Upgrades
