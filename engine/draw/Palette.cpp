#include "engine/draw/Palette.h"

namespace engine {
bool Palette::LoadJson(const std::string&, std::string*) { return false; }
bool Palette::Set(char, const std::string&) { return false; }
Color Palette::Get(char key) const {
  auto it = colors_.find(key);
  return it == colors_.end() ? Color::Clear() : it->second;
}
}  // namespace engine
