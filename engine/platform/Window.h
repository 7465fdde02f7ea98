#pragma once
#include <functional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

struct WindowEvents {
  std::function<void()> onQuit;
  std::function<void(bool)> onFocus;  // true gained, false lost
  std::function<void(bool)> onPause;  // true minimised, false restored
  std::function<void(int, int)> onResize;
};

// A window's place and size in screen coordinates.
struct WindowBounds {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowBounds&) const = default;
};

// The game window (SDL2): resizable, vsync or a frame-rate target.
class Window {
 public:
  // False with `error` set when no display is available or SDL fails.
  static bool Open(const std::string& title, int width, int height, bool vsync, std::string* error);
  // Opens where the player left it (`place`, when given) or centred, always inside the display.
  static bool Open(const std::string& title, WindowBounds wanted, bool hasPlace, bool vsync, std::string* error);
  // Where a window that wants `wanted` goes on a display whose usable area is `usable`: a new
  // window is shrunk, keeping its shape, to fit with a margin and centred; a remembered one keeps
  // its size up to the area and its place when it lies wholly inside.
  static WindowBounds Fit(WindowBounds wanted, bool hasPlace, WindowBounds usable);
  // The open window's place and size (not while minimised or full screen: then false).
  static bool CurrentBounds(WindowBounds& out);
  static void Close();
  static bool isOpen();
  // Pumps events into Input and the callbacks.
  static void PollEvents(const WindowEvents& ev);
  static void Present();
  static int width();
  static int height();
  static bool minimized();
  static void SetVSync(bool on);
  static void SetFullscreen(bool borderless);
  static int RefreshRate();
  // Draws the player's attention to the window in the taskbar until it has the focus again;
  // nothing without a window or while it has the focus.
  static void Flash();
  static void StopFlash();
  static SDL_Window* sdlWindow();
  static SDL_Renderer* sdlRenderer();
};

}  // namespace engine
