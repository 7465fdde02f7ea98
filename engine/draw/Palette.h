#pragma once
#include <map>
#include <string>

#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// Content asset of type "Palette": characters to colours for text-grid pixel art.
// "." is always transparent.
class Palette : public Asset {
 public:
  // {"type": "Palette", "colors": {"k": "#1b1a24", ...}}
  bool Load(const nlohmann::json& j, std::string& error) override;
  // Adds or overrides one key; false for a colour that is not "#RGB", "#RGBA", "#RRGGBB",
  // "#RRGGBBAA" or "transparent".
  bool Set(char key, const std::string& colour);
  bool Has(char key) const { return colors_.count(key) > 0; }
  Color Get(char key) const;
  const std::map<char, Color>& colors() const { return colors_; }
  // The colour texts palettes accept; false on anything else.
  static bool ParseColour(const std::string& text, Color& out);

 private:
  std::map<char, Color> colors_{{'.', Color::Clear()}};
};

}  // namespace engine
