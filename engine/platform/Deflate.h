#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Raw DEFLATE streams (no zlib or gzip wrapper) through zlib.
class Deflate {
 public:
  // Compresses at the best general level.
  static std::vector<uint8_t> Compress(std::span<const uint8_t> data);
  // Inflates a whole stream. False with `error` set when the stream is damaged or ends early,
  // or when the output would grow beyond `maxOutput` bytes (untrusted input must not exhaust memory).
  // Bytes after the end of the stream are left alone; `consumed`, when given, tells where it ended.
  static bool Inflate(std::span<const uint8_t> data, std::vector<uint8_t>& out, size_t maxOutput,
                      std::string* error = nullptr, size_t* consumed = nullptr);
};

}  // namespace engine
