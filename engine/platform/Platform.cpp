#include "engine/platform/Platform.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string& memClipboard() {
  static std::string c;
  return c;
}
bool& headlessFlag() {
  static bool h = true;
  return h;
}
}  // namespace

bool Platform::headless() { return headlessFlag(); }
void Platform::SetHeadless(bool h) { headlessFlag() = h; }

void Platform::SetClipboard(const std::string& text) {
  // Kept even when SDL gets the text too, so GetClipboard has something to return once video is
  // off or the system clipboard holds no text.
  memClipboard() = text;
  if (!headless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

std::string Platform::GetClipboard() {
  if (!headless() && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    // SDL's text belongs to the caller, so it is copied first and then freed.
    SDL_free(t);
    return s;
  }
  return memClipboard();
}

bool Platform::OpenUrl(const std::string& url) {
  if (url.empty()) return false;
  if (headless()) {
    Log::Info("Would open '{}' (no window).", url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("Could not open '{}': {}", url, SDL_GetError());
    return false;
  }
  return true;
}

std::string Platform::FileUrl(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  if (ec) abs = path;
  std::string raw = abs.generic_string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 as well.
  for (unsigned char c : raw) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      url += static_cast<char>(c);
    } else {
      // A space (0x20) becomes "%20": high half 2, low half 0.
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

std::string Platform::Name() { return SDL_GetPlatform(); }

}  // namespace engine
