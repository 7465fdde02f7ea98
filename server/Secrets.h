#pragma once
#include <string>
#include <string_view>

namespace Dunmarrow::Server {

// Random identifiers and tokens from the system's secure source, and the one-way digest that
// is all the server keeps of a credential or a session token.
class Secrets {
 public:
  static std::string RandomHex(size_t bytes);
  // BLAKE2b-256 as hex.
  static std::string Digest(std::string_view secret);
  // Four random decimal digits ("0042").
  static std::string RandomDigits4();
};

}  // namespace Dunmarrow::Server
