#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Writes 32-bit pixels (0xAARRGGBB words, rows `pitchBytes` apart, top row first) as an RGBA
// PNG file. Our own few lines on zlib, so the program does not load an image library and all
// it brings along at every start for the odd screenshot.
class PngWriter {
 public:
  static bool Write(const std::filesystem::path& path, int width, int height, const void* pixels, int pitchBytes,
                    std::string* error = nullptr);
};

}  // namespace engine
