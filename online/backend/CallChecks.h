#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/backend/BackendError.h"
#include "online/wire/WireTypes.h"

namespace Dunmarrow::Online {

// The checks both backends make before a call goes anywhere; each answers the failure or none.
class CallChecks {
 public:
  static std::optional<BackendError> Board(const std::string& boardId);
  static std::optional<BackendError> Score(double score, const Wire::ScoreMetadata& metadata);
  static std::optional<BackendError> Limit(int limit, int max, const char* what);
  static std::optional<BackendError> Name(const std::string& name);
  static std::optional<BackendError> Keys(const std::vector<std::string>& keys);
  static std::optional<BackendError> Data(const std::map<std::string, std::string>& data);
  // Function name and, for "GetDisplayNames", its "playerIds" list.
  static std::optional<BackendError> Function(const std::string& name, const nlohmann::json& args);
};

}  // namespace Dunmarrow::Online
