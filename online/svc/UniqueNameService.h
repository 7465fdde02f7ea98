#pragma once
#include <optional>
#include <string>
#include <utility>

#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

// Sets the player's display name: the backend's player name and the "display_name" key.
class UniqueNameService {
 public:
  static constexpr const char* FailedMessage = "Could not set name. Please try again.";
  using Answer = std::pair<bool, std::string>;

  // (true, desiredName) once the backend took the name; (false, FailedMessage) when it did not.
  // A key that could not be stored afterwards is kept and stored again on the next name call.
  static Dunmarrow::Online::Task<Answer> SetUniqueAsync(const std::string& desiredName);

  // The name whose key still waits to be stored, if any.
  static const std::optional<std::string>& PendingKey();
  // Stores the waiting key; answers once that was tried.
  static Dunmarrow::Online::Task<Dunmarrow::Online::Nothing> RetryPendingKey();
  static void ResetForTests();
};

}  // namespace Harrowick::SVC
