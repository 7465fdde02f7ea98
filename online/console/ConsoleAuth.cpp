/*
 * Guards the developer commands with an in-memory flag that only a password matching the stored
 * libsodium hash can set. SetPassword writes that hash to the preferences, Login verifies against
 * it, and EnsureAuthenticated turns an unset flag into an exception. Flag, failure count and
 * lockout time are static, so all callers share them and a new process starts locked.
 */
#include "online/console/ConsoleAuth.h"

#include <sodium.h>

#include <chrono>
#include <stdexcept>

#include "engine/storage/Prefs.h"

namespace Dunmarrow {

namespace {
double Now() {
  using namespace std::chrono;
  // A steady clock keeps changes to the system time from shortening or stretching the lockout.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string ConsoleAuth::HashPassword(const std::string& password) {
  if (sodium_init() < 0) throw std::runtime_error("The password library could not start.");
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("The password could not be hashed.");
  return out;
}

void ConsoleAuth::SetPassword(const std::string& password) {
  if (password.empty()) throw std::runtime_error("The password is empty.");
  engine::Prefs::SetString(PasswordHashKey, HashPassword(password));
  if (!engine::Prefs::Save()) throw std::runtime_error("The settings could not be written.");
}

void ConsoleAuth::Login(const std::string& password, std::string& line) {
  // The count survives the lockout's end, so one more wrong password then locks again at once;
  // only a success clears it.
  if (_failures >= MaxFailures && Now() < _lockedUntil) {
    line = "Invalid password.";
    throw std::runtime_error("Too many wrong passwords; try again in a minute.");
  }
  const std::string hash = engine::Prefs::GetString(PasswordHashKey);
  // An empty or overlong stored hash fails here before it reaches the verifier.
  const bool ok = sodium_init() >= 0 && !hash.empty() && hash.size() < crypto_pwhash_STRBYTES &&
                  crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  if (!ok) {
    if (++_failures >= MaxFailures) _lockedUntil = Now() + LockoutSeconds;
    line = "Invalid password.";
    throw std::runtime_error("Invalid password for developer commands.");
  }
  _failures = 0;
  _isAuthenticated = true;
  line = "Developer commands unlocked.";
}

void ConsoleAuth::Logout(std::string& line) {
  _isAuthenticated = false;
  line = "Developer commands locked.";
}

void ConsoleAuth::EnsureAuthenticated() {
  if (!_isAuthenticated) throw std::runtime_error("Developer commands are locked. Use: login <password>");
}

void ConsoleAuth::ResetForTests() {
  _isAuthenticated = false;
  _failures = 0;
  _lockedUntil = 0;
}

}  // namespace Dunmarrow
