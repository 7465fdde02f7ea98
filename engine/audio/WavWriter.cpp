/*
 * Builds the whole WAV file in memory, a 44-byte header followed by the samples, and writes it in
 * one go. Put16 and Put32 store the low byte first, as the format requires, whatever the machine's
 * own byte order.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine {

namespace {
void Put32(std::vector<char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::vector<char>& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}
}  // namespace

bool WavWriter::Write(const std::filesystem::path& file, const AudioSamples& s, std::string* error) {
  const uint32_t channels = static_cast<uint32_t>(std::max(1, s.channels));
  const uint32_t dataBytes = static_cast<uint32_t>(s.data.size() * 2);
  std::vector<char> b;
  b.reserve(44 + dataBytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own eight-byte tag and size field, hence 36 and not 44.
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, static_cast<uint32_t>(s.frequency));
  // Bytes per second: 44100 Hz stereo gives 176400.
  Put32(b, static_cast<uint32_t>(s.frequency) * channels * 2);
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  for (float v : s.data) {
    // NaN and infinity become silence, since rounding them to an integer has no defined result.
    float c = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // A file that failed to open is caught here too, because its stream refuses the write.
  if (!out.write(b.data(), static_cast<std::streamsize>(b.size()))) {
    if (error) *error = "could not write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
