#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// Seedable generator (xorshift128). Two range conventions, as the game uses them:
// float ranges include both ends, int ranges exclude the upper end.
class Rng {
 public:
  explicit Rng(uint32_t seed = 1) { InitState(seed); }
  void InitState(uint32_t seed);
  uint32_t NextU32();
  // Uniform in [0, 1], both ends possible.
  float Value();
  // Uniform in [min, max], both ends possible.
  float Range(float min, float max);
  // Uniform in [min, max); returns min when max <= min.
  int Range(int min, int max);
  Vec2 InsideUnitCircle();
  Vec2 OnUnitCircle();

 private:
  uint32_t s_[4];
};

// The engine's shared random source. Tests may replace the draws with a script.
class Random {
 public:
  static void InitState(uint32_t seed) { shared().InitState(seed); }
  static float value();
  static float Range(float min, float max);
  static int Range(int min, int max);
  static Vec2 insideUnitCircle() { return shared().InsideUnitCircle(); }
  static Rng& shared() {
    static Rng r(12345);
    return r;
  }
  // Scripted draws for tests: value() returns these in order (then falls back to the rng).
  static void Script(std::initializer_list<float> values);
  static void ClearScript();
};

}  // namespace engine
