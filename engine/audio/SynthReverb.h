#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// A small room: parallel damped combs into two all-pass diffusers per channel, the right
// channel slightly longer for width. Recipes: "reverb": { "mix": 0.25, "room": 0.7, "damp": 0.4 }.
class SynthReverb {
 public:
  float mix = 0.25f, room = 0.7f, damp = 0.4f;

  void Prepare(int sampleRate);
  void Process(float& l, float& r);
  // Seconds until the tail has fallen by about 50 dB.
  double TailSeconds() const;

 private:
  struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
  };
  float Channel(float in, std::vector<Comb>& combs, std::vector<AllPass>& aps);

  std::vector<Comb> combsL_, combsR_;
  std::vector<AllPass> apsL_, apsR_;
  float fb_ = 0.8f, dampK_ = 0.4f;
};

}  // namespace engine
