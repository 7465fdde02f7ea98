/*
 * Reads optional recipe fields by key and checks their kind and range. Each reader returns true
 * when the key is absent, and on bad input returns false with a message naming the key, so callers
 * can chain reads with || and stop at the first error. Number does the checking; the float form
 * and Integer go through it.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "engine/content/JsonFields.h"

namespace engine {

// Reading numbers of a sound recipe with ranges, so a typo gives a clear message, not noise.
class RecipeFields {
 public:
  // Missing or null keeps `out`; a number outside lo..hi or of the wrong kind is an error.
  static bool Number(const nlohmann::json& j, const char* key, float& out, float lo, float hi, std::string& error) {
    // The default passes through double and comes back exactly when the key is absent; on an error
    // out is left as it was.
    double d = out;
    if (!Number(j, key, d, lo, hi, error)) return false;
    out = static_cast<float>(d);
    return true;
  }
  static bool Number(const nlohmann::json& j, const char* key, double& out, double lo, double hi, std::string& error) {
    auto it = JsonFields::Lookup(j, key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_number()) {
      error = std::string("\"") + key + "\" must be a number";
      return false;
    }
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
      error = std::string("\"") + key + "\" must lie within " + Format(lo) + ".." + Format(hi);
      return false;
    }
    out = v;
    return true;
  }
  static bool Integer(const nlohmann::json& j, const char* key, int& out, int lo, int hi, std::string& error) {
    double d = out;
    if (!Number(j, key, d, lo, hi, error)) return false;
    // 2.0 passes and 2.5 does not. The range check came first, so the value fits an int.
    if (d != std::floor(d)) {
      error = std::string("\"") + key + "\" must be a whole number";
      return false;
    }
    out = static_cast<int>(d);
    return true;
  }
  static bool Object(const nlohmann::json& j, const char* key, const nlohmann::json*& out, std::string& error) {
    // Cleared first, so true with a null out means "not given". Otherwise out points into j and
    // lives no longer than it.
    out = nullptr;
    auto it = JsonFields::Lookup(j, key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_object()) {
      error = std::string("\"") + key + "\" must be an object";
      return false;
    }
    out = &*it;
    return true;
  }

 private:
  // Trims the six decimals of to_string for messages: "0.050000" becomes "0.05" and "2.000000"
  // becomes "2".
  static std::string Format(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

}  // namespace engine
