/*
 * Reads single fields of a JSON object into typed values for the gear assets' Load methods. Each
 * reader finds its field through Field, checks the kind and either writes the result or reports
 * through Fail. A true result means loading can go on, whether or not the field was there, so
 * callers chain the readers and stop at the first error. A missing field leaves the output as it
 * was, which makes the assets' member initialisers the defaults.
 */
#include "gear/GearJson.h"

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Gear {

using nlohmann::json;

namespace {

// The pointer leads into j, so it is good only while j lives unchanged. A JSON null counts as
// missing.
const json* Field(const json& j, const char* key) {
  auto it = engine::JsonFields::Lookup(j, key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Returns false so that a reader can set the message and leave in one statement.
bool Fail(std::string& error, const char* key, const char* what) {
  error = std::string("the field \"") + key + "\" must be " + what;
  return false;
}

// The position in this list is the enum number Mapping casts to, so the order has to match
// HeroStatMapping, and the literal 7 in Mapping has to match the length.
const char* kMappings[] = {"Damage", "AttackRate", "Defense", "MaxHealth", "HealthRegen", "MoveSpeed", "CritChance"};

}  // namespace

bool GearJson::Int(const json& j, const char* key, int& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  // A number written as 5.0 is a float to the JSON library and is refused here, while Float takes
  // both 5 and 5.0.
  if (!v->is_number_integer()) return Fail(error, key, "a whole number");
  out = v->get<int>();
  return true;
}

bool GearJson::Float(const json& j, const char* key, float& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_number()) return Fail(error, key, "a number");
  out = v->get<float>();
  return true;
}

bool GearJson::Bool(const json& j, const char* key, bool& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_boolean()) return Fail(error, key, "true or false");
  out = v->get<bool>();
  return true;
}

bool GearJson::Text(const json& j, const char* key, std::string& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_string()) return Fail(error, key, "a text");
  out = v->get<std::string>();
  return true;
}

bool GearJson::Texts(const json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_array()) return Fail(error, key, "a list of texts");
  // Cleared only once the field is known to be a list, so the list replaces the default and does
  // not add to it. A bad entry further on returns false with the entries before it already in out.
  out.clear();
  for (auto& e : *v) {
    if (!e.is_string()) return Fail(error, key, "a list of texts");
    out.push_back(e.get<std::string>());
  }
  return true;
}

bool GearJson::Floats(const json& j, const char* key, std::vector<float>& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_array()) return Fail(error, key, "a list of numbers");
  out.clear();
  for (auto& e : *v) {
    if (!e.is_number()) return Fail(error, key, "a list of numbers");
    out.push_back(e.get<float>());
  }
  return true;
}

bool GearJson::Ints(const json& j, const char* key, std::vector<int>& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_array()) return Fail(error, key, "a list of whole numbers");
  out.clear();
  for (auto& e : *v) {
    if (!e.is_number_integer()) return Fail(error, key, "a list of whole numbers");
    out.push_back(e.get<int>());
  }
  return true;
}

bool GearJson::Colour(const json& j, const char* key, engine::Color& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (v->is_string()) {
    if (engine::Color::TryParseHtml(v->get<std::string>().c_str(), out)) return true;
    return Fail(error, key, "a colour like \"#RRGGBB\"");
  }
  if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
    // Alpha starts at 1 for the three-number form: [1, 0.5, 0] becomes (1, 0.5, 0, 1). The local
    // array keeps out unchanged if a later entry is not a number.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_number()) return Fail(error, key, "a colour like \"#RRGGBB\"");
      c[i] = (*v)[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return Fail(error, key, "a colour like \"#RRGGBB\"");
}

// Leaves present alone when the field is missing or null, so the caller's starting value decides
// what that means.
bool GearJson::Curve(const json& j, const char* key, engine::Curve& out, bool& present, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_array()) return Fail(error, key, "a list of curve points");
  std::vector<engine::Keyframe> keys;
  bool pointForm = false;
  for (auto& e : *v) {
    engine::Keyframe k;
    if (e.is_array() && e.size() == 2 && e[0].is_number() && e[1].is_number()) {
      k.time = e[0].get<float>();
      k.value = e[1].get<float>();
      pointForm = true;
    } else if (e.is_object()) {
      k.time = engine::JsonFields::Value(e, "time", 0.0f);
      k.value = engine::JsonFields::Value(e, "value", 0.0f);
      k.inTangent = engine::JsonFields::Value(e, "inTangent", 0.0f);
      k.outTangent = engine::JsonFields::Value(e, "outTangent", 0.0f);
    } else {
      return Fail(error, key, "a list of curve points");
    }
    keys.push_back(k);
  }
  if (pointForm) {
    // Tangents along the neighbouring segments make each segment a straight line.
    for (size_t i = 0; i < keys.size(); ++i) {
      // Points [0, 0] and [2, 1] give the segment's two ends the slope 0.5. Equal times are
      // skipped to avoid dividing by zero.
      if (i + 1 < keys.size() && keys[i + 1].time != keys[i].time)
        keys[i].outTangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      if (i > 0 && keys[i].time != keys[i - 1].time)
        keys[i].inTangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
    }
  }
  out = engine::Curve(std::move(keys));
  present = !out.empty();
  return true;
}

bool GearJson::Mapping(const json& j, const char* key, Hero::HeroStatMapping& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (v->is_number_integer()) {
    int n = v->get<int>();
    // A number outside 0 to 6 falls through to the error at the end, as an unknown name does.
    if (n >= 0 && n < 7) {
      out = static_cast<Hero::HeroStatMapping>(n);
      return true;
    }
  } else if (v->is_string()) {
    for (int i = 0; i < 7; ++i)
      if (v->get<std::string>() == kMappings[i]) {
        out = static_cast<Hero::HeroStatMapping>(i);
        return true;
      }
  }
  return Fail(error, key, "a hero stat (Damage, AttackRate, Defense, MaxHealth, HealthRegen, MoveSpeed, CritChance)");
}

}  // namespace Dunmarrow::Gear
