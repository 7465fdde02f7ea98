/*
 * Produces seeded pseudo-random numbers and points. NextU32 advances the four state words, and the
 * other Rng draws are built on it, so equal seeds and equal call orders give equal results.
 * Random::value and the Random ranges first use up one shared script queue and turn to the shared
 * generator when it is empty.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <deque>

namespace engine {

namespace {
std::deque<float>& scriptQueue() {
  static std::deque<float> q;
  return q;
}
}  // namespace

void Rng::InitState(uint32_t seed) {
  // Spread the seed over the state (same scheme as a Mersenne-style init).
  s_[0] = seed;
  // The added 1 keeps seed 0 usable, as xorshift could never leave an all-zero state.
  s_[1] = s_[0] * 1812433253u + 1u;
  s_[2] = s_[1] * 1812433253u + 1u;
  s_[3] = s_[2] * 1812433253u + 1u;
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
  uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

float Rng::Value() {
  // 23 bits over [0, 2^23 - 1] so both 0 and 1 come out exactly.
  return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFF);
}

float Rng::Range(float min, float max) { return min + (max - min) * Value(); }

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

Vec2 Rng::InsideUnitCircle() {
  float a = Range(0.0f, 6.2831853f);
  // The square root spreads points evenly over the area; a plain radius would crowd them at the
  // centre.
  float r = std::sqrt(Value());
  return {std::cos(a) * r, std::sin(a) * r};
}

Vec2 Rng::OnUnitCircle() {
  float a = Range(0.0f, 6.2831853f);
  return {std::cos(a), std::sin(a)};
}

float Random::value() {
  auto& q = scriptQueue();
  if (!q.empty()) {
    float v = q.front();
    q.pop_front();
    return v;
  }
  return shared().Value();
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
  auto& q = scriptQueue();
  // Even an empty range uses up one scripted value.
  if (!q.empty()) {
    // A scripted value in [0,1] maps onto the range, upper end excluded.
    if (max <= min) { q.pop_front(); return min; }
    float v = q.front();
    q.pop_front();
    // On [0, 10) a scripted 0.5 gives 5, and 1.0 gives 10, which is lowered to 9.
    int r = min + static_cast<int>(std::floor(v * static_cast<float>(max - min)));
    return r >= max ? max - 1 : r;
  }
  return shared().Range(min, max);
}

void Random::Script(std::initializer_list<float> values) {
  auto& q = scriptQueue();
  q.assign(values.begin(), values.end());
}

void Random::ClearScript() { scriptQueue().clear(); }

}  // namespace engine
