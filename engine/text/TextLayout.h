#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/RichText.h"
#include "engine/text/TextSettings.h"

namespace engine {

class GlyphCache;

// One placed character or inline icon. Positions are pixels from the top-left of the
// layout box, y down (Renderer2D turns them into target pixels).
struct LayoutGlyph {
  uint32_t codepoint = 0;
  GlyphCache* font = nullptr;  // nullptr for icons
  float x = 0, y = 0;          // top-left of the glyph bitmap (icon: of the picture)
  float w = 0, h = 0;
  Color color = Color::White();
  int sprite = -1;             // icon index, -1 for characters
  bool tinted = false;         // icon drawn with `color`; otherwise untinted
  float penX = 0;              // where the character's advance starts
  float advance = 0;
  size_t source = 0;           // byte offset in the source text
  int line = 0;
};

struct LayoutLine {
  float top = 0;               // y of the line's top
  float baseline = 0;          // y of its baseline
  float height = 0;            // advance to the next line
  float width = 0;             // ink advance without trailing spaces
  float x = 0;                 // left after alignment
  size_t firstGlyph = 0, glyphCount = 0;
};

// Rich text laid out in a box: wrapping, line breaks, alignment and sizes.
class TextLayout {
 public:
  // box.x is the wrap width (<= 0 or settings.wrap false: no wrapping); box.y the height used
  // for vertical alignment (<= 0: the text's own height).
  static TextLayout Build(std::string_view text, const TextSettings& settings, Vec2 box);
  static TextLayout Build(const std::vector<RichSpan>& spans, const TextSettings& settings, Vec2 box);

  // Preferred size: the width without wrapping, or (maxWidth > 0) the size wrapped to maxWidth.
  static Vec2 Measure(std::string_view text, const TextSettings& settings, float maxWidth = 0.0f);
  static float PreferredWidth(std::string_view text, const TextSettings& settings);
  static float PreferredHeight(std::string_view text, const TextSettings& settings, float width);
  // Largest whole font size in [minSize, maxSize] at which the text fits the box (auto-size).
  static float FitFontSize(std::string_view text, const TextSettings& settings, Vec2 box, float minSize,
                           float maxSize);

  // Size of the laid-out text (widest line, sum of line heights).
  float width() const { return width_; }
  float height() const { return height_; }
  Vec2 size() const { return {width_, height_}; }
  Vec2 boxSize() const { return box_; }
  const std::vector<LayoutGlyph>& glyphs() const { return glyphs_; }
  const std::vector<LayoutLine>& lines() const { return lines_; }
  // Left edge of the character at source byte offset `source` (end of text: after the last).
  float CaretX(size_t source) const;

 private:
  std::vector<LayoutGlyph> glyphs_;
  std::vector<LayoutLine> lines_;
  float width_ = 0, height_ = 0;
  Vec2 box_{};
};

}  // namespace engine
