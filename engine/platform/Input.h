#pragma once
#include <string>
#include <unordered_set>

#include "engine/core/Math.h"

namespace engine {

// Key codes are SDL keycodes (SDLK_*), given as ints so game code needs no SDL header.
class Input {
 public:
  static bool GetKey(int key) { return held_.count(key) > 0 && !used_.count(key); }
  static bool GetKeyDown(int key) { return down_.count(key) > 0; }
  // The top-most window has answered this press of `key`: for the rest of the frame and, while
  // the key stays held, the frames after, GetKeyDown and GetKey no longer report it.
  static void UseKey(int key);
  static bool GetKeyUp(int key) { return up_.count(key) > 0; }
  // Mouse buttons: 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int b) { return b >= 0 && b < 3 && mouseHeld_[b]; }
  static bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && mouseDown_[b]; }
  static bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && mouseUp_[b]; }
  // Pixels from the bottom-left of the window, as the UI expects.
  static Vec2 mousePosition() { return mouse_; }
  static float mouseScrollDelta() { return wheel_; }
  static int touchCount() { return touches_; }
  // A mouse (or other pointer with buttons) is attached: the window says so; headless has none.
  static bool mousePresent() { return mousePresent_; }
  // Whether a pointer has ever reported in (a window's mouse, or a test's); headless play has none.
  static bool pointerSeen() { return pointerSeen_; }
  static const std::string& textInput() { return text_; }

  // Fed by the window (or by tests).
  static void BeginFrame();
  static void PressKey(int key);
  static void ReleaseKey(int key);
  static void SetMouse(Vec2 p) {
    mouse_ = p;
    pointerSeen_ = true;
  }
  static void PressMouse(int b);
  static void ReleaseMouse(int b);
  static void AddWheel(float d) { wheel_ += d; }
  static void AddText(const std::string& t) { text_ += t; }
  static void SetTouchCount(int n) { touches_ = n; }
  static void SetMousePresent(bool present) { mousePresent_ = present; }
  static void Reset();

 private:
  inline static std::unordered_set<int> held_, down_, up_, used_;
  inline static bool mouseHeld_[3]{}, mouseDown_[3]{}, mouseUp_[3]{};
  inline static Vec2 mouse_{};
  inline static bool pointerSeen_ = false;
  inline static float wheel_ = 0;
  inline static int touches_ = 0;
  inline static bool mousePresent_ = false;
  inline static std::string text_;
};

}  // namespace engine
