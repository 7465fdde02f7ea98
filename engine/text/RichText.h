#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The style in force for one span of rich text.
struct RichStyle {
  Color color = Color::White();
  float size = 18.0f;          // pixels
  bool bold = false;           // <b> or a font weight of 600 and more
  bool italic = false;
  float mspace = 0.0f;         // fixed advance per character; 0 = proportional
  bool mspaceEm = false;       // mspace counts in em of the current size
  float lineHeight = -1.0f;    // < 0: the font's own line height
  bool lineHeightPx = false;   // lineHeight in pixels; otherwise percent of the font's line
  bool operator==(const RichStyle&) const = default;
};

// One piece of parsed rich text.
struct RichSpan {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;            // UTF-8, escapes already decoded (Text only)
  RichStyle style;
  int sprite = -1;             // icon index (Sprite only)
  bool spriteTinted = false;   // the tag gave a colour
  Color spriteColor = Color::White();
  size_t source = 0;           // byte offset of the span in the source text
};

// The game's rich-text tags, parsed without side effects:
//   <color=#RRGGBB> <color=#RRGGBBAA> ... </color>  a stack; a stray </color> pops to the
//       enclosing colour and never below the base colour
//   <size=N%> (of the base size), <size=N> (pixels) ... </size>
//   <b> </b>  <i> </i>  <font-weight=N> </font-weight> (600 and more is bold)
//   <mspace=Xem> or <mspace=X> (pixels) ... </mspace>
//   <line-height=N%> (of the font's line) or <line-height=N> (pixels) ... </line-height>
//   <sprite=N>  <sprite=N color=#RRGGBB>  <sprite index=N>
//   <br> and "\n" break the line; &lt; &gt; &amp; are < > &.
// Anything else in angle brackets is shown as written.
class RichText {
 public:
  static std::vector<RichSpan> Parse(std::string_view text, const RichStyle& base);
  // The text as plain spans (no tags, no escapes), split only at line breaks.
  static std::vector<RichSpan> Plain(std::string_view text, const RichStyle& base);
  // Makes outside text (player names) show literally: & < > become &amp; &lt; &gt;.
  static std::string Escape(std::string_view text);
  // The visible characters only (tags removed, escapes decoded, sprites dropped).
  static std::string StripTags(std::string_view text);
  // Decodes one UTF-8 code point at `i` and advances it; invalid bytes read as U+FFFD.
  static uint32_t NextCodepoint(std::string_view s, size_t& i);
};

}  // namespace engine
