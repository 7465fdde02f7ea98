/*
 * Runs the single game window and its renderer, both held in file-level pointers that are null
 * while nothing is open. Open chooses a display, lets Fit work out the bounds, creates the two
 * objects and takes Platform out of headless mode; Close undoes this in reverse. In between, a
 * frame calls PollEvents to start a new Input frame and hand SDL's queue to Input and the
 * callbacks, and Present to show what was drawn.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/draw/Renderer2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
bool gMinimized = false;

int MouseIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
  }
  // Further buttons give -1, which PressMouse and ReleaseMouse ignore.
  return -1;
}
}  // namespace

WindowBounds Window::Fit(WindowBounds wanted, bool hasPlace, WindowBounds usable) {
  constexpr int kMinW = 320, kMinH = 200;
  // An area of zero means the display could not be measured, so the wish is returned as it is,
  // place included.
  if (usable.w <= 0 || usable.h <= 0) return wanted;
  WindowBounds b = wanted;
  if (!hasPlace) {
    // A first window leaves a little of the desktop around it.
    const double scale = std::min({1.0, usable.w * 0.92 / std::max(1, b.w), usable.h * 0.92 / std::max(1, b.h)});
    b.w = static_cast<int>(b.w * scale);
    b.h = static_cast<int>(b.h * scale);
  }
  // On an area smaller than the minimum size the lower limit shrinks with it, since std::clamp
  // needs its low bound not to exceed the high one.
  b.w = std::clamp(b.w, std::min(kMinW, usable.w), usable.w);
  b.h = std::clamp(b.h, std::min(kMinH, usable.h), usable.h);
  // Tested with the clamped size. A remembered window that sticks out on one side is centred, not
  // pushed back by the least distance.
  const bool inside = hasPlace && b.x >= usable.x && b.y >= usable.y && b.x + b.w <= usable.x + usable.w &&
                      b.y + b.h <= usable.y + usable.h;
  if (!inside) {
    b.x = usable.x + (usable.w - b.w) / 2;
    b.y = usable.y + (usable.h - b.h) / 2;
  }
  return b;
}

bool Window::CurrentBounds(WindowBounds& out) {
  if (!gWindow) return false;
  const Uint32 flags = SDL_GetWindowFlags(gWindow);
  // In these states, maximised included, the size is not the one the player chose for the normal
  // window, so `out` is left untouched.
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
    return false;
  SDL_GetWindowPosition(gWindow, &out.x, &out.y);
  SDL_GetWindowSize(gWindow, &out.w, &out.h);
  return out.w > 0 && out.h > 0;
}

bool Window::Open(const std::string& title, int width, int height, bool vsync, std::string* error) {
  // The 0, 0 is only a filler: without a place, Fit centres the window whenever the display's area
  // is known.
  return Open(title, WindowBounds{0, 0, width, height}, false, vsync, error);
}

bool Window::Open(const std::string& title, WindowBounds wanted, bool hasPlace, bool vsync, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL can start successfully on a driver that shows nothing on screen; that counts as having no
  // display.
  if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) {
    if (error) *error = "no display is available";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The display it starts on: the one holding the remembered place, else the first.
  int display = 0;
  if (hasPlace) {
    // The centre decides, so a window lying across two displays goes to the one with its middle.
    // If no display holds it, the first stays chosen.
    const SDL_Point centre{wanted.x + wanted.w / 2, wanted.y + wanted.h / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&centre, &r)) display = i;
    }
  }
  SDL_Rect area{0, 0, 0, 0};
  // The usable area leaves out taskbars and the like. The full bounds serve when it cannot be had,
  // and if both calls fail `area` stays zero, which Fit accepts.
  if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
  const WindowBounds b = Fit(wanted, hasPlace, {area.x, area.y, area.w, area.h});
  gWindow = SDL_CreateWindow(title.c_str(), b.x, b.y, b.w, b.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!gWindow) {
    if (error) *error = SDL_GetError();
    return false;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  gRenderer = SDL_CreateRenderer(gWindow, -1, flags);
  // Without an accelerated renderer the software one is tried, and that one is not asked for
  // vsync.
  if (!gRenderer) gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!gRenderer) {
    if (error) *error = SDL_GetError();
    // The window must not outlive a failed Open, or isOpen would report true with nothing to draw
    // on.
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    return false;
  }
  SDL_StartTextInput();
  // Only now, with window and renderer both in place, may the clipboard and links go through SDL.
  Platform::SetHeadless(false);
  Input::SetMousePresent(true);
  return true;
}

void Window::Close() {
  // The drawing layer must stop using the renderer before it goes.
  if (gRenderer && Renderer2D::Instance().sdlRenderer() == gRenderer) Renderer2D::Instance().ReleaseTarget();
  // The renderer goes before the window it belongs to. Both pointers are then cleared, so a second
  // Close destroys nothing twice.
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  if (gWindow) SDL_DestroyWindow(gWindow);
  gRenderer = nullptr;
  gWindow = nullptr;
  Platform::SetHeadless(true);
}

bool Window::isOpen() { return gWindow != nullptr; }

void Window::PollEvents(const WindowEvents& ev) {
  // Must come before the queue is read; later it would wipe the presses and text just received.
  Input::BeginFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (ev.onQuit) ev.onQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: if (ev.onFocus) ev.onFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: if (ev.onFocus) ev.onFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            gMinimized = true;
            if (ev.onPause) ev.onPause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            // SDL also sends this when a maximised window returns to normal size, so
            // onPause(false) is called only after a minimise.
            if (gMinimized && ev.onPause) ev.onPause(false);
            gMinimized = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (ev.onResize) ev.onResize(e.window.data1, e.window.data2);
            break;
        }
        break;
      case SDL_KEYDOWN: Input::PressKey(e.key.keysym.sym); break;
      case SDL_KEYUP: Input::ReleaseKey(e.key.keysym.sym); break;
      case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
      case SDL_MOUSEMOTION: Input::SetMouse({(float)e.motion.x, (float)(height() - e.motion.y)}); break;
      case SDL_MOUSEBUTTONDOWN:
        // The press carries its own position, so the pointer is moved first and the click is not
        // taken at an older place.
        Input::SetMouse({(float)e.button.x, (float)(height() - e.button.y)});
        Input::PressMouse(MouseIndex(e.button.button));
        break;
      case SDL_MOUSEBUTTONUP:
        Input::SetMouse({(float)e.button.x, (float)(height() - e.button.y)});
        Input::ReleaseMouse(MouseIndex(e.button.button));
        break;
      case SDL_MOUSEWHEEL: Input::AddWheel((float)e.wheel.y); break;
      case SDL_FINGERDOWN: Input::SetTouchCount(Input::touchCount() + 1); break;
      // Held at zero, because a finger may lift whose touch was counted before Input::Reset.
      case SDL_FINGERUP: Input::SetTouchCount(Input::touchCount() > 0 ? Input::touchCount() - 1 : 0); break;
    }
  }
}

void Window::Present() {
  if (gRenderer) SDL_RenderPresent(gRenderer);
}

int Window::width() {
  int w = 0, h = 0;
  // This is the renderer's size in pixels, which on a high-DPI display can exceed the window's
  // size in screen coordinates. Without a renderer it is 0.
  if (gRenderer) SDL_GetRendererOutputSize(gRenderer, &w, &h);
  return w;
}

int Window::height() {
  int w = 0, h = 0;
  if (gRenderer) SDL_GetRendererOutputSize(gRenderer, &w, &h);
  return h;
}

bool Window::minimized() { return gMinimized; }

void Window::SetVSync(bool on) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
  // With an SDL older than this call the setting chosen in Open stays in force.
  if (gRenderer) SDL_RenderSetVSync(gRenderer, on ? 1 : 0);
#endif
}

void Window::SetFullscreen(bool borderless) {
  if (gWindow) SDL_SetWindowFullscreen(gWindow, borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Flash() {
#if SDL_VERSION_ATLEAST(2, 0, 16)
  if (gWindow && !(SDL_GetWindowFlags(gWindow) & SDL_WINDOW_INPUT_FOCUS)) SDL_FlashWindow(gWindow, SDL_FLASH_UNTIL_FOCUSED);
#endif
}

void Window::StopFlash() {
#if SDL_VERSION_ATLEAST(2, 0, 16)
  if (gWindow) SDL_FlashWindow(gWindow, SDL_FLASH_CANCEL);
#endif
}

int Window::RefreshRate() {
  SDL_DisplayMode mode;
  int idx = gWindow ? SDL_GetWindowDisplayIndex(gWindow) : 0;
  // A failed display lookup gives a negative index and falls back to the first display. SDL
  // reports a rate of 0 when it does not know it, and then 60 is returned.
  if (SDL_GetCurrentDisplayMode(idx < 0 ? 0 : idx, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

SDL_Window* Window::sdlWindow() { return gWindow; }
SDL_Renderer* Window::sdlRenderer() { return gRenderer; }

}  // namespace engine
