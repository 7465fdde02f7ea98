/*
 * Finds the font files once, then hands out one GlyphCache per rounded size and style, opening a
 * font only when a new combination is asked for. Find() fills the paths in the shared State,
 * InitTtf() starts SDL_ttf on first need, and Get() picks a file, notes which styles have to be
 * synthesised and stores the new cache. A cache is created even when no font can be opened, so
 * Get() has something to return in that case too. SetFontPaths() drops the caches and lets the
 * search run again, since both depend on the old paths.
 */
#include "engine/text/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/text/GlyphCache.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// `searched` and `ttfFailed` remember that an attempt was made, so a missing font or a failed
// start is logged once and not on each call.
struct State {
  bool searched = false;
  bool ttfReady = false;
  bool ttfFailed = false;
  std::string regular, bold, italic, boldItalic;
  std::string forcedRegular, forcedBold;
  std::map<std::tuple<int, bool, bool>, std::unique_ptr<GlyphCache>> caches;
};

State& state() {
  static State s;
  return s;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Any TrueType file whose name has all of `want` and none of `avoid`.
std::string Search(const std::vector<std::string>& want, const std::vector<std::string>& avoid) {
  std::error_code ec;
  std::vector<std::string> found;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    // A root that does not exist sets `ec`, which skips the loop for that root; the other one is
    // still searched.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string name = it->path().filename().string();
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext != ".ttf") continue;
      bool ok = std::all_of(want.begin(), want.end(), [&](auto& w) { return name.find(w) != std::string::npos; }) &&
                std::none_of(avoid.begin(), avoid.end(), [&](auto& a) { return name.find(a) != std::string::npos; });
      if (ok) found.push_back(it->path().string());
    }
  }
  // Directory order is unspecified, so sorting makes the same set of files give the same font on
  // each run.
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

void Find() {
  auto& s = state();
  if (s.searched) return;
  s.searched = true;
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  // A forced path that is not a file gives an empty path and not the default file, so forcing a
  // nonexistent regular font leads to the fixed metrics.
  auto pick = [&](const std::string& forced, const std::string& file) {
    if (!forced.empty()) return IsFile(forced) ? forced : std::string();
    return IsFile(dir + file) ? dir + file : std::string();
  };
  s.regular = pick(s.forcedRegular, "DejaVuSans.ttf");
  s.bold = pick(s.forcedBold, "DejaVuSans-Bold.ttf");
  // With a forced regular font the slanted paths stay empty, so Get() slants the forced font and
  // does not mix in DejaVu.
  s.italic = s.forcedRegular.empty() ? pick("", "DejaVuSans-Oblique.ttf") : std::string();
  s.boldItalic = s.forcedRegular.empty() ? pick("", "DejaVuSans-BoldOblique.ttf") : std::string();
  if (s.regular.empty() && s.forcedRegular.empty()) {
    s.regular = Search({"Sans"}, {"Bold", "Oblique", "Italic", "Mono", "Light", "Condensed"});
    if (s.regular.empty()) s.regular = Search({}, {"Bold", "Oblique", "Italic"});
    if (s.bold.empty()) s.bold = Search({"Sans", "Bold"}, {"Oblique", "Italic", "Mono", "Condensed"});
  }
  if (s.regular.empty() && !s.forcedRegular.empty()) {
    Log::Error("No font was found at \"{}\"; text is measured with fixed metrics and not drawn", s.forcedRegular);
  } else if (s.regular.empty()) {
    Log::Error(
        "No font was found (looked for /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf and any .ttf under "
        "/usr/share/fonts); text is measured with fixed metrics and not drawn. Install fonts-dejavu-core.");
  } else {
    Log::Info("Fonts: {} (bold: {})", s.regular, s.bold.empty() ? "synthetic" : s.bold);
  }
}

bool InitTtf() {
  auto& s = state();
  if (s.ttfReady) return true;
  if (s.ttfFailed) return false;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error("The font library could not start: {}", TTF_GetError());
    s.ttfFailed = true;
    return false;
  }
  s.ttfReady = true;
  return true;
}

}  // namespace

GlyphCache& FontLibrary::Get(float pixelSize, bool bold, bool italic) {
  auto& s = state();
  // Rounded and clamped before the key is built, so 15.6 and 16 share a cache, as do 512 and 600.
  // NaN and infinity become 1.
  int px = std::isfinite(pixelSize) ? std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512) : 1;
  auto key = std::make_tuple(px, bold, italic);
  if (auto it = s.caches.find(key); it != s.caches.end()) return *it->second;
  Find();
  TTF_Font* font = nullptr;
  bool synthBold = false, synthItalic = false;
  if (!s.regular.empty() && InitTtf()) {
    std::string file = s.regular;
    // Bold italic without its own file uses the bold file, slanted. Without a bold file either, it
    // uses the regular one with both effects; the italic file is not tried.
    if (bold && italic && !s.boldItalic.empty()) file = s.boldItalic;
    else if (bold && !s.bold.empty()) file = s.bold;
    else if (italic && !bold && !s.italic.empty()) file = s.italic;
    synthBold = bold && file != s.bold && file != s.boldItalic;
    synthItalic = italic && file != s.italic && file != s.boldItalic;
    font = TTF_OpenFont(file.c_str(), px);
    if (!font) Log::Error("Cannot open the font \"{}\": {}", file, TTF_GetError());
  }
  auto cache = std::make_unique<GlyphCache>(font, px, synthBold, synthItalic);
  // Moving the pointer into the map leaves the object in place, so the reference holds until
  // Clear(). A font that failed to open is stored as well and is not tried again for this key.
  GlyphCache& ref = *cache;
  s.caches.emplace(key, std::move(cache));
  return ref;
}

bool FontLibrary::available() {
  Find();
  return !state().regular.empty() && InitTtf();
}

const std::string& FontLibrary::regularPath() {
  Find();
  return state().regular;
}

const std::string& FontLibrary::boldPath() {
  Find();
  return state().bold;
}

void FontLibrary::SetFontPaths(const std::string& regular, const std::string& bold) {
  Clear();
  auto& s = state();
  s.forcedRegular = regular;
  s.forcedBold = bold;
  s.searched = false;
}

// Destroying the caches closes their fonts, so a reference from Get() must not be kept across this
// call. The paths found stay.
void FontLibrary::Clear() { state().caches.clear(); }

}  // namespace engine
