/*
 * Turns colour texts into Color values and keeps them under one-character keys. Load passes each
 * JSON entry to Set, which parses it with ParseColour and stores it only on success, and Get
 * answers clear for an unknown key. When Load fails, the entries set before the bad one stay in
 * place.
 */
#include "engine/draw/Palette.h"

#include <cctype>

#include "engine/content/JsonFields.h"

namespace engine {

bool Palette::ParseColour(const std::string& text, Color& out) {
  std::string s;
  for (char ch : text)
    if (!std::isspace(static_cast<unsigned char>(ch))) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (s == "transparent" || s == "none") {
    out = Color::Clear();
    return true;
  }
  if (s.size() < 2 || s[0] != '#') return false;
  std::string h = s.substr(1);
  for (char ch : h)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  // Short forms double each digit: "#f80" becomes "ff8800", gains the alpha "ff" below and reads
  // as 255, 136, 0, 255.
  if (h.size() == 3 || h.size() == 4) {
    std::string d;
    for (char ch : h) d += std::string(2, ch);
    h = d;
  }
  if (h.size() == 6) h += "ff";
  if (h.size() != 8) return false;
  auto byte = [&](int i) { return static_cast<uint8_t>(std::stoi(h.substr(i * 2, 2), nullptr, 16)); };
  out = Color::FromRgba8(byte(0), byte(1), byte(2), byte(3));
  return true;
}

bool Palette::Load(const nlohmann::json& j, std::string& error) {
  auto it = JsonFields::Lookup(j, "colors");
  if (it == j.end() || !it->is_object()) {
    error = "a palette needs an object \"colors\"";
    return false;
  }
  for (auto& [key, value] : JsonFields::Table(*it).items()) {
    if (key.size() != 1) {
      error = "the colour key \"" + key + "\" must be one character";
      return false;
    }
    if (!value.is_string() || !Set(key[0], value.get<std::string>())) {
      error = "the colour of \"" + key + "\" is not a colour";
      return false;
    }
  }
  return true;
}

bool Palette::Set(char key, const std::string& colour) {
  Color c;
  if (!ParseColour(colour, c)) return false;
  // The text given for "." must still parse, but its colour is dropped so that "." stays
  // transparent.
  colors_[key] = key == '.' ? Color::Clear() : c;
  return true;
}

Color Palette::Get(char key) const {
  auto it = colors_.find(key);
  return it == colors_.end() ? Color::Clear() : it->second;
}

}  // namespace engine
