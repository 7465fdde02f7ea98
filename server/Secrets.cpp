/*
 * Draws random values from libsodium and hashes secrets with it, giving both back as printable
 * text. The public functions call Init first, because libsodium must be started before use.
 */
#include "server/Secrets.h"

#include <sodium.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace Dunmarrow::Server {

namespace {

// The static runs sodium_init once, even with several threads; it answers 1 when already started,
// so only a negative value is a failure.
void Init() {
  static const int rc = sodium_init();
  if (rc < 0) throw std::runtime_error("libsodium could not start");
}

std::string Hex(const unsigned char* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(d[p[i] >> 4]);
    s.push_back(d[p[i] & 15]);
  }
  return s;
}

}  // namespace

std::string Secrets::RandomHex(size_t bytes) {
  Init();
  std::vector<unsigned char> b(bytes);
  randombytes_buf(b.data(), b.size());
  return Hex(b.data(), b.size());
}

// No key and no salt: equal secrets give equal digests, so a stored digest can be found by
// equality.
std::string Secrets::Digest(std::string_view secret) {
  Init();
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
  return Hex(out, sizeof out);
}

std::string Secrets::RandomDigits4() {
  Init();
  char s[8];
  std::snprintf(s, sizeof s, "%04u", static_cast<unsigned>(randombytes_uniform(10000)));
  return s;
}

}  // namespace Dunmarrow::Server
