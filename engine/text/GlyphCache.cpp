/*
 * Looks up glyph metrics through SDL_ttf and, on demand, packs glyph bitmaps into one atlas
 * texture. Metrics() and Rendered() both go through Slot(), which creates a glyph's entry on first
 * use; Rendered() then adds the bitmap and its position to that same entry. Bitmaps fill the atlas
 * left to right in rows tracked by penX_, penY_ and rowH_, and Grow() doubles the height when a
 * row no longer fits.
 */
#include "engine/text/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/draw/Texture.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 512;
constexpr int kMaxAtlasHeight = 4096;
}  // namespace

// Takes ownership of `font`: the destructor closes it.
GlyphCache::GlyphCache(TTF_Font* font, int pixelSize, bool syntheticBold, bool syntheticItalic)
    : font_(font), size_(std::max(1, pixelSize)) {
  if (font_) {
    int style = (syntheticBold ? TTF_STYLE_BOLD : 0) | (syntheticItalic ? TTF_STYLE_ITALIC : 0);
    TTF_SetFontStyle(font_, style);
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    // SDL_ttf reports the descent as a negative number below the baseline.
    descent_ = static_cast<float>(-TTF_FontDescent(font_));
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(font_));
  } else {
    // Fixed metrics so layout still gives sizes without any font file.
    ascent_ = std::round(size_ * 0.93f);
    // At size 20 the ascent is 19, the descent 5 and the line height 24.
    descent_ = std::round(size_ * 0.24f);
    lineSkip_ = ascent_ + descent_;
  }
  // Wide enough for the largest glyph of this size.
  atlas_ = std::make_shared<Texture>(std::max(kAtlasWidth, size_ * 2 + 2), 64);
}

GlyphCache::~GlyphCache() {
  if (font_) TTF_CloseFont(font_);
}

// The returned reference survives later insertions, because unordered_map does not move its
// elements when it rehashes. A code point whose metrics fail is cached with zero advance.
GlyphCache::Glyph& GlyphCache::Slot(uint32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (font_) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
      g.minX = minx;
      g.maxX = maxx;
      g.minY = miny;
      g.maxY = maxy;
      g.advance = static_cast<float>(adv);
    }
  } else {
    g.advance = cp == '\t' ? size_ * 2.2f : std::round(size_ * 0.55f);
  }
  return glyphs_.emplace(cp, g).first->second;
}

const GlyphCache::Glyph& GlyphCache::Metrics(uint32_t cp) { return Slot(cp); }

float GlyphCache::Kerning(uint32_t left, uint32_t right) {
  // A `left` of 0 means there is no previous character to kern against.
  if (!font_ || left == 0) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, left, right));
}

// The width stays the same and pixels keep their positions, so stored glyph rectangles remain
// right. The texture object is replaced, however: a pointer taken from atlas() earlier still
// refers to the smaller one.
void GlyphCache::Grow() {
  int h = atlas_->height() * 2;
  auto bigger = std::make_shared<Texture>(atlas_->width(), h);
  for (int y = 0; y < atlas_->height(); ++y)
    for (int x = 0; x < atlas_->width(); ++x) bigger->SetPixel(x, y, atlas_->GetPixel(x, y));
  atlas_ = std::move(bigger);
}

const GlyphCache::Glyph& GlyphCache::Rendered(uint32_t cp) {
  Glyph& g = Slot(cp);
  if (g.rendered) return g;
  // Set before the work, so a glyph that is blank or fails to render is not tried again.
  g.rendered = true;
  if (!font_ || cp == ' ' || cp == '\t' || cp == 0xA0) return g;
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
  if (!raw) return g;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return g;
  SDL_LockSurface(s);
  auto alpha = [&](int x, int y) {
    const Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    return static_cast<uint8_t>(px >> 24);
  };
  // The ink's box inside the rendered cell.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (alpha(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= x0 && y1 >= y0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // The extra pixel keeps a gap between neighbours in a row and between rows.
    if (penX_ + w + 1 > atlas_->width()) {
      penX_ = 0;
      penY_ += rowH_ + 1;
      rowH_ = 0;
    }
    while (penY_ + h + 1 > atlas_->height() && atlas_->height() < kMaxAtlasHeight) Grow();
    // A glyph that does not fit even at the maximum height keeps an empty `atlas` rectangle, while
    // its metrics stay usable.
    if (penY_ + h + 1 <= atlas_->height() && w + 1 <= atlas_->width()) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          atlas_->SetPixel(penX_ + x, penY_ + y, Color::FromRgba8(255, 255, 255, alpha(x0 + x, y0 + y)));
      atlas_->MarkDirty();
      g.atlas = {static_cast<float>(penX_), static_cast<float>(penY_), static_cast<float>(w), static_cast<float>(h)};
      // The cell puts the pen at x = max(0, -minX) and the baseline at the ascent.
      g.inkX = x0 - std::max(0, -g.minX);
      // With an ascent of 19 and the first ink in row 5 this gives -14, that is, 14 pixels above
      // the baseline.
      g.inkY = y0 - static_cast<int>(ascent_);
      penX_ += w + 1;
      rowH_ = std::max(rowH_, h);
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return g;
}

}  // namespace engine
