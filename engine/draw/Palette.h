#pragma once
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Characters to colours for text-grid pixel art ("." is transparent).
class Palette {
 public:
  // Reads {"type": "Palette", "colors": {"k": "#1b1a24", ...}}; false with `error` set on bad input.
  bool LoadJson(const std::string& jsonText, std::string* error);
  // Adds or overrides one key; false when the colour text is not "#RRGGBB"/"#RRGGBBAA"/"transparent".
  bool Set(char key, const std::string& colour);
  bool Has(char key) const { return colors_.count(key) > 0; }
  Color Get(char key) const;
  const std::map<char, Color>& colors() const { return colors_; }

 private:
  std::map<char, Color> colors_{{'.', Color::Clear()}};
};

}  // namespace engine
