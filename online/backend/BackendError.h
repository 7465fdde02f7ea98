#pragma once
#include <string>

namespace Dunmarrow::Online {

// Why a backend call failed. The numbers are what warnings print next to the message.
enum class BackendErrorCode : int {
  Offline = 1,          // no answer: no network, the server is down, a refused connection
  Timeout = 2,          // no answer in time
  Unauthorized = 3,     // the server refused the sign-in or the session token
  InvalidArgument = 4,  // the call was refused for its arguments (name, score, limits)
  NotFound = 5,
  RateLimited = 6,
  TooLarge = 7,
  ServerError = 8,
  MalformedAnswer = 9,  // an answer arrived but could not be read
  NotSignedIn = 10,     // the call needs a sign-in first
  Storage = 11,         // the embedded backend could not read or write its file
  Cancelled = 12,       // the backend was shut down while the call waited
};

// A failed request to the backend (never a fault of the game's own code, which throws instead).
struct BackendError {
  BackendErrorCode code = BackendErrorCode::ServerError;
  std::string message;
  int httpStatus = 0;  // 0 when no HTTP answer arrived

  int Code() const { return static_cast<int>(code); }
  // "1 The server could not be reached: ..."
  std::string ToString() const { return std::to_string(Code()) + " " + message; }
};

}  // namespace Dunmarrow::Online
