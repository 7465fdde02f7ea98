/*
 * Stores a sound as one flat array, frame after frame, and works out where a channel's sample
 * sits.
 */
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Rendered PCM: interleaved float samples in -1..1.
struct AudioSamples {
  std::vector<float> data;
  int channels = 1;
  int frequency = 44100;

  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(data.size()) / channels : 0; }
  // Stereo frame 3, channel 1 reads index 3 * 2 + 1 = 7. A channel the data lacks reads channel 0.
  float Sample(int64_t frame, int channel) const {
    return data[static_cast<size_t>(frame * channels + (channel < channels ? channel : 0))];
  }
};

}  // namespace engine
