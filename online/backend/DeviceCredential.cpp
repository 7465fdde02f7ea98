/*
 * Keeps the device secret that the sign-in rests on and makes the random and digest text around
 * it. LoadOrCreate accepts a stored secret only in the expected form; otherwise it draws a new one
 * and writes it before returning, so a caller never signs in with a secret that was not stored.
 * Its failures come back as no value plus text in `error`, while RandomHex and DigestHex throw
 * when libsodium cannot start.
 */
#include "online/backend/DeviceCredential.h"

#include <sodium.h>

#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "online/wire/WireTypes.h"

namespace Dunmarrow::Online {

namespace {

// The static runs sodium_init() once, even when several threads arrive together. A result of 1
// means it was already initialised, so only a negative one is a failure.
void EnsureSodium() {
  static const int rc = sodium_init();
  if (rc < 0) throw std::runtime_error("the system's secure random source is not available");
}

std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High half first: byte 0x3f gives '3' (0x3f >> 4 = 3), then 'f' (0x3f & 15 = 15).
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 15]);
  }
  return s;
}

}  // namespace

std::filesystem::path DeviceCredential::FilePath(const std::filesystem::path& dataDir) {
  return dataDir / "Online" / "device_credential";
}

std::string DeviceCredential::RandomHex(size_t bytes) {
  EnsureSodium();
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  std::string s = Hex(buf.data(), buf.size());
  // Clears the raw bytes; the hex text handed to the caller still holds the same secret.
  sodium_memzero(buf.data(), buf.size());
  return s;
}

std::string DeviceCredential::DigestHex(std::string_view text, size_t bytes) {
  EnsureSodium();
  std::vector<unsigned char> out(bytes);
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     nullptr, 0);
  return Hex(out.data(), out.size());
}

std::optional<std::string> DeviceCredential::LoadOrCreate(const std::filesystem::path& dataDir, std::string* error,
                                                          std::string* note) {
  namespace fs = std::filesystem;
  const fs::path path = FilePath(dataDir);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    if (error) *error = "could not create the folder " + path.parent_path().string() + ": " + ec.message();
    return std::nullopt;
  }
  fs::permissions(path.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
  if (fs::exists(path, ec)) {
    std::string text;
    // An unreadable file ends the call: making a new secret here would turn the player into a new
    // one.
    if (!engine::AtomicFile::Read(path, text, error)) return std::nullopt;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (Wire::IsValidCredential(text)) return text;
    fs::path aside = path;
    aside += ".damaged";
    fs::rename(path, aside, ec);
    if (ec) {
      if (error) *error = "the device credential is damaged and could not be moved aside: " + ec.message();
      return std::nullopt;
    }
    if (note) *note = "The online device credential was damaged; it was kept as " + aside.string() +
                      " and a new one was made (this device now signs in as a new player).";
  }
  std::string secret;
  try {
    secret = RandomHex(Wire::kCredentialHexChars / 2);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  // The newline added here is taken off again by the trimming above on the next read.
  if (!engine::AtomicFile::Write(path, secret + "\n", error)) return std::nullopt;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  return secret;
}

}  // namespace Dunmarrow::Online
