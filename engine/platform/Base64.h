#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64 (RFC 4648 section 4) with padding.
class Base64 {
 public:
  static std::string Encode(std::span<const uint8_t> data);
  // Strict decoding: the length (ASCII white space ignored) must be a multiple of 4, padding only at
  // the end, no characters outside the alphabet. False with `error` set otherwise.
  static bool Decode(std::string_view text, std::vector<uint8_t>& out, std::string* error = nullptr);
};

}  // namespace engine
