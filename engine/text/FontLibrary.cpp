#include "engine/text/FontLibrary.h"

#include "engine/text/GlyphCache.h"

namespace engine {
GlyphCache& FontLibrary::Get(float, bool, bool) {
  static GlyphCache c(nullptr, 18, false, false);
  return c;
}
bool FontLibrary::available() { return false; }
const std::string& FontLibrary::regularPath() { static std::string s; return s; }
const std::string& FontLibrary::boldPath() { static std::string s; return s; }
void FontLibrary::SetFontPaths(const std::string&, const std::string&) {}
void FontLibrary::Clear() {}
}  // namespace engine
