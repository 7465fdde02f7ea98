#pragma once
#include <filesystem>
#include <string>

#include "engine/audio/AudioSamples.h"

namespace engine {

// Writes samples as a 16-bit PCM WAV file (for listening to what the synthesiser made).
class WavWriter {
 public:
  static bool Write(const std::filesystem::path& file, const AudioSamples& samples, std::string* error = nullptr);
};

}  // namespace engine
