#pragma once

namespace engine {

// A two-pole filter (the usual biquad forms) for the synthesiser. Cutoffs are clamped to a
// safe band below the Nyquist frequency so a slide can never make it unstable.
class SynthFilter {
 public:
  enum class Type { None, Lowpass, Highpass, Bandpass };

  void Set(Type type, double cutoffHz, double q, double sampleRate);
  float Process(float x) {
    if (type_ == Type::None) return x;
    double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
  }
  void Reset() { z1_ = z2_ = 0; }
  Type type() const { return type_; }

 private:
  Type type_ = Type::None;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

}  // namespace engine
