/*
 * Computes biquad coefficients for the chosen filter type. Set leaves the filter's memory alone,
 * so the cutoff can move while a note sounds; Reset clears it.
 */
#include "engine/audio/SynthFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SynthFilter::Set(Type type, double cutoffHz, double q, double sampleRate) {
  type_ = type;
  if (type == Type::None || sampleRate <= 0) return;
  // At 44100 the cutoff stops at 19845 Hz.
  double f = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
  q = std::clamp(std::isfinite(q) ? q : 0.707, 0.1, 20.0);
  double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
  double cw = std::cos(w), sw = std::sin(w);
  double alpha = sw / (2.0 * q);
  double a0 = 1.0 + alpha;
  double b0 = 0, b1 = 0, b2 = 0;
  switch (type) {
    case Type::Lowpass:
      b0 = (1.0 - cw) / 2.0;
      b1 = 1.0 - cw;
      b2 = b0;
      break;
    case Type::Highpass:
      b0 = (1.0 + cw) / 2.0;
      b1 = -(1.0 + cw);
      b2 = b0;
      break;
    case Type::Bandpass:  // constant 0 dB peak gain
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
      break;
    case Type::None:
      break;
  }
  // Dividing by a0 here spares Process that division for every sample.
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2.0 * cw / a0;
  a2_ = (1.0 - alpha) / a0;
}

}  // namespace engine
