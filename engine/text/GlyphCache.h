#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Texture;

// Metrics and bitmaps of one font at one pixel size and style. Glyphs are rendered once
// into a white atlas (tinted when drawn); metrics work without a drawing target.
class GlyphCache {
 public:
  struct Glyph {
    float advance = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // ink box from the pen, y up
    Rect atlas;                                  // in the atlas, top-left, y down; empty: no ink
    int inkX = 0, inkY = 0;                      // bitmap's top-left from the pen on the baseline, y down
    bool rendered = false;
  };
  // `font` may be null (no font file): fixed metrics, no ink.
  GlyphCache(TTF_Font* font, int pixelSize, bool syntheticBold, bool syntheticItalic);
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  int pixelSize() const { return size_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // positive, below the baseline
  float lineHeight() const { return lineSkip_; }
  // Metrics only (cheap, cached).
  const Glyph& Metrics(uint32_t codepoint);
  float Kerning(uint32_t left, uint32_t right);
  // Metrics and the glyph's bitmap in the atlas.
  const Glyph& Rendered(uint32_t codepoint);
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

 private:
  Glyph& Slot(uint32_t cp);
  void Grow();

  TTF_Font* font_;
  int size_;
  float ascent_ = 0, descent_ = 0, lineSkip_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::shared_ptr<Texture> atlas_;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
};

}  // namespace engine
