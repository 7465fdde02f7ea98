/*
 * Keeps what the player is doing with keys, mouse buttons, wheel and typed text, as seen in one
 * frame. Presses and releases go into one-frame sets beside the lasting held state; BeginFrame
 * empties the former and keeps the latter, so it has to run before a frame's events are fed in.
 */
#include "engine/platform/Input.h"

#include <SDL_keycode.h>

#include "engine/platform/KeyCodes.h"

static_assert(engine::KeyCodes::Digit(1) == SDLK_1 && engine::KeyCodes::Digit(5) == SDLK_5);
static_assert(engine::KeyCodes::Keypad(1) == SDLK_KP_1 && engine::KeyCodes::Keypad(5) == SDLK_KP_5 &&
              engine::KeyCodes::Keypad(9) == SDLK_KP_9);
static_assert(engine::KeyCodes::Escape == SDLK_ESCAPE && engine::KeyCodes::Backquote == SDLK_BACKQUOTE);

namespace engine {

void Input::BeginFrame() {
  down_.clear();
  up_.clear();
  for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
  wheel_ = 0;
  text_.clear();
}
void Input::PressKey(int key) {
  // Key repeat reports a held key again and again; only the first report counts as going down.
  if (!held_.count(key)) down_.insert(key);
  held_.insert(key);
}
void Input::ReleaseKey(int key) {
  held_.erase(key);
  used_.erase(key);
  up_.insert(key);
}
void Input::UseKey(int key) {
  down_.erase(key);  // also a press and release that both came in this frame
  // A key already let go is not marked, or GetKey would hide its next press.
  if (held_.count(key)) used_.insert(key);
}
void Input::PressMouse(int b) {
  if (b < 0 || b > 2) return;
  pointerSeen_ = true;
  if (!mouseHeld_[b]) mouseDown_[b] = true;
  mouseHeld_[b] = true;
}
void Input::ReleaseMouse(int b) {
  if (b < 0 || b > 2) return;
  mouseHeld_[b] = false;
  mouseUp_[b] = true;
}
// mousePresent_ is left alone.
void Input::Reset() {
  held_.clear();
  used_.clear();
  BeginFrame();
  for (int i = 0; i < 3; ++i) mouseHeld_[i] = false;
  mouse_ = {};
  pointerSeen_ = false;
  touches_ = 0;
}

}  // namespace engine
