#include "engine/text/GlyphCache.h"

#include "engine/draw/Texture.h"

namespace engine {
GlyphCache::GlyphCache(TTF_Font* font, int pixelSize, bool, bool) : font_(font), size_(pixelSize) {}
GlyphCache::~GlyphCache() {}
const GlyphCache::Glyph& GlyphCache::Metrics(uint32_t cp) { return Slot(cp); }
float GlyphCache::Kerning(uint32_t, uint32_t) { return 0; }
const GlyphCache::Glyph& GlyphCache::Rendered(uint32_t cp) { return Slot(cp); }
GlyphCache::Glyph& GlyphCache::Slot(uint32_t cp) { return glyphs_[cp]; }
void GlyphCache::Grow() {}
}  // namespace engine
