/*
 * Fills a resource from JSON, resolves its icon ids to sprites and translates cauldron categories
 * to and from their names. Load goes through the fields in order and returns at the first bad one
 * with a message in `error`; absent fields keep the value they had.
 */
#include "world/resources/Resource.h"

#include <cmath>
#include <limits>

#include "engine/draw/Sprites.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Upgrades {

namespace {

using nlohmann::json;

// Indexed by the category's number, so the order has to match the enum; both CategoryName and
// ParseCategory also hard-code the length 7.
const char* kCategories[] = {"Auto", "Farming", "Fishing", "Mining", "Woodcutting", "Looting", "Combat"};

// Folds a missing key and an explicit null into nullptr, so callers treat both as "not given". The
// pointer refers into `j` and is valid only as long as that is.
const json* Field(const json& j, const char* key) {
  auto it = engine::JsonFields::Lookup(j, key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

bool ReadText(const json& j, const char* key, std::string& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_string()) {
    error = std::string("the field \"") + key + "\" must be a text";
    return false;
  }
  out = v->get<std::string>();
  return true;
}

// Whole numbers pass too, so 5 and 5.0 both read as 5.0; a number written as text is refused.
bool ReadNumber(const json& j, const char* key, double& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_number()) {
    error = std::string("the field \"") + key + "\" must be a number";
    return false;
  }
  out = v->get<double>();
  return true;
}

}  // namespace

bool Resource::Load(const nlohmann::json& j, std::string& error) {
  if (const json* id = Field(j, "resourceID")) {
    // Compared as int64_t before narrowing: 2147483648 is reported as an error instead of wrapping
    // to a negative id.
    if (!id->is_number_integer() || id->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        id->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
      error = "the field \"resourceID\" must be a whole number";
      return false;
    }
    resourceID = static_cast<int32_t>(id->get<int64_t>());
  }
  if (!ReadText(j, "icon", icon, error) || !ReadText(j, "UnknownIcon", UnknownIcon, error)) return false;
  if (!ReadNumber(j, "baseValue", baseValue, error) || !ReadNumber(j, "valueMultiplier", valueMultiplier, error))
    return false;
  if (const json* v = Field(j, "DisableAlterWisp")) {
    if (!v->is_boolean()) {
      error = "the field \"DisableAlterWisp\" must be true or false";
      return false;
    }
    DisableAlterWisp = v->get<bool>();
  }
  if (const json* v = Field(j, "cauldronCategory")) {
    // Stays empty for an unknown name, a number out of range and any other JSON type, so one check
    // below reports all three.
    std::optional<CauldronCategory> c;
    if (v->is_string()) {
      c = ParseCategory(v->get<std::string>());
    } else if (v->is_number_integer()) {
      int64_t n = v->get<int64_t>();
      if (n >= 0 && n <= static_cast<int64_t>(CauldronCategory::Combat)) c = static_cast<CauldronCategory>(n);
    }
    if (!c) {
      error = "the field \"cauldronCategory\" must be one of Auto, Farming, Fishing, Mining, Woodcutting, Looting, Combat";
      return false;
    }
    cauldronCategory = *c;
  }
  return true;
}

// An empty id gives nullptr without asking the sprite store.
const engine::Sprite* Resource::IconSprite() const { return icon.empty() ? nullptr : engine::Sprites::Get(icon); }

const engine::Sprite* Resource::UnknownIconSprite() const {
  return UnknownIcon.empty() ? nullptr : engine::Sprites::Get(UnknownIcon);
}

const char* Resource::CategoryName(CauldronCategory c) {
  auto i = static_cast<int32_t>(c);
  // A value outside the table reads as "Auto", so the result is never null.
  return i >= 0 && i < 7 ? kCategories[i] : "Auto";
}

std::optional<Resource::CauldronCategory> Resource::ParseCategory(std::string_view name) {
  for (int i = 0; i < 7; ++i)
    if (name == kCategories[i]) return static_cast<CauldronCategory>(i);
  return std::nullopt;
}

}  // namespace Dunmarrow::Upgrades
