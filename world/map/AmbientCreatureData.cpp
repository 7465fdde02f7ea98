/*
 * Reads one creature's settings from JSON into the asset's fields and refuses values outside their
 * limits. Load checks the kind, fills the plain fields with the given value or a fixed default,
 * takes the two time ranges through ReadRange and ends with the distances and speed. The first
 * problem stops it with a message in error, and fields already read keep their new values.
 */
#include "world/map/AmbientCreatureData.h"

#include <cmath>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::NPC {

namespace {
// An absent key counts as success and leaves lo and hi alone, so the field defaults stand.
bool ReadRange(const nlohmann::json& j, const char* key, float& lo, float& hi, std::string& error) {
  if (!engine::JsonFields::Has(j, key)) return true;
  const auto& r = engine::JsonFields::At(j, key);
  if (!r.is_array() || r.size() != 2) {
    error = std::string("\"") + key + "\" must be [min, max]";
    return false;
  }
  lo = r.at(0).get<float>();
  hi = r.at(1).get<float>();
  // NaN would slip past both comparisons, hence isfinite. [3, 3] passes as a fixed time; [3, 1]
  // does not.
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo < 0 || hi < lo) {
    error = std::string("\"") + key + "\" must be two finite seconds, min <= max";
    return false;
  }
  return true;
}
}  // namespace

bool AmbientCreatureData::Load(const nlohmann::json& j, std::string& error) {
  kind = engine::JsonFields::Value(j, "kind", std::string("animal"));
  if (kind != "animal" && kind != "mouse" && kind != "follower") {
    error = "unknown kind \"" + kind + "\" (animal, mouse or follower)";
    return false;
  }
  controller = engine::JsonFields::Value(j, "controller", std::string());
  sprite = engine::JsonFields::Value(j, "sprite", std::string());
  wanderDistance = engine::JsonFields::Value(j, "wanderDistance", 1.0f);
  enableFlee = engine::JsonFields::Value(j, "enableFlee", false);
  fleeRadius = engine::JsonFields::Value(j, "fleeRadius", 2.0f);
  fleeDistance = engine::JsonFields::Value(j, "fleeDistance", 3.0f);
  maxSpeed = engine::JsonFields::Value(j, "maxSpeed", 1.0f);
  if (!ReadRange(j, "wanderInterval", wanderIntervalMin, wanderIntervalMax, error)) return false;
  if (!ReadRange(j, "eatInterval", eatIntervalMin, eatIntervalMax, error)) return false;
  for (float v : {wanderDistance, fleeRadius, fleeDistance, maxSpeed})
    if (!std::isfinite(v) || v < 0) {
      error = "distances and speeds must be finite and not negative";
      return false;
    }
  return true;
}

}  // namespace Dunmarrow::NPC
