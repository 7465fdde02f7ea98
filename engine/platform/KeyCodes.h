#pragma once

namespace engine {

// The key codes game code asks Input about, with SDL's values (checked in Input.cpp), so the
// game needs no SDL header.
struct KeyCodes {
  // The digit keys of the main row: Digit(0) is '0' .. Digit(9) is '9'.
  static constexpr int Digit(int n) { return '0' + n; }
  // The keypad's digits 1 to 9.
  static constexpr int Keypad(int n) { return (1 << 30) | (88 + n); }
  static constexpr int Escape = 27;
  static constexpr int Backquote = '`';
};

}  // namespace engine
