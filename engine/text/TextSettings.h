#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

// How a text is laid out and coloured. Sizes are pixels.
struct TextSettings {
  float fontSize = 18.0f;        // the em: point size in pixels
  Color color = Color::White();  // base colour (the bottom of the <color> stack)
  bool bold = false;
  bool italic = false;
  bool smallCaps = false;        // lower-case letters drawn as capitals at 80 % size
  TextAlignH alignH = TextAlignH::Left;
  TextAlignV alignV = TextAlignV::Top;
  bool wrap = true;              // word wrap to the box width
  bool richText = true;          // false: tags and escapes are shown as written
  float lineSpacing = 0.0f;      // extra pixels between lines
  float characterSpacing = 0.0f; // extra pixels after every character
};

}  // namespace engine
