/*
 * Reads the "jokes" array into the asset and stops with an error at the first entry that is not a
 * non-empty text.
 */
#include "town/JokeList.h"

#include <nlohmann/json.hpp>

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Town {

bool JokeList::Load(const nlohmann::json& j, std::string& error) {
  jokes.clear();
  auto it = engine::JsonFields::Lookup(j, "jokes");
  if (it == j.end() || !it->is_array()) {
    error = "\"jokes\" must be a list of texts";
    return false;
  }
  for (const auto& joke : *it) {
    // The type is checked first because get throws on anything but a string.
    if (!joke.is_string() || joke.get<std::string>().empty()) {
      error = "every entry of \"jokes\" must be a text that is not empty";
      return false;
    }
    jokes.push_back(joke.get<std::string>());
  }
  return true;
}

}  // namespace Dunmarrow::Town
