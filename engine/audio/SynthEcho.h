#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// A feedback delay with a darkening tone in the loop; "pingPong" bounces the repeats
// between the channels. Recipes: "echo": { "delay": 0.3, "feedback": 0.35, "mix": 0.3,
// "tone": 0.5, "pingPong": false }.
class SynthEcho {
 public:
  float delaySeconds = 0.3f, feedback = 0.35f, mix = 0.3f, tone = 0.5f;
  bool pingPong = false;

  void Prepare(int sampleRate);
  void Process(float& l, float& r);
  // Seconds until the repeats fall below -60 dB.
  double TailSeconds() const;

 private:
  std::vector<float> left_, right_;
  size_t pos_ = 0;
  float lpL_ = 0, lpR_ = 0;
};

}  // namespace engine
