#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace engine {

class GlyphCache;

// The game's fonts, found at run time in the system font folders (DejaVu Sans, regular and
// bold). Works without video: only SDL_ttf is initialised. Without any font file, text is
// measured with fixed metrics and drawn as nothing (logged once).
class FontLibrary {
 public:
  // The glyph cache of one pixel size and style (sizes are rounded to whole pixels, min 1).
  static GlyphCache& Get(float pixelSize, bool bold, bool italic);
  static bool available();
  static const std::string& regularPath();
  static const std::string& boldPath();
  // Forces a font file (tests); empty restores the search.
  static void SetFontPaths(const std::string& regular, const std::string& bold);
  // Drops every cache (textures and fonts).
  static void Clear();
};

}  // namespace engine
