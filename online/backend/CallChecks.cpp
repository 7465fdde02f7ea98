/*
 * Tests the arguments of a backend call against the limits in Wire and turns the first breach into
 * an InvalidArgument error, or NotFound for an unknown function name. Nothing is changed or kept,
 * so the tests run on the caller's thread without a lock. The worker code relies on them later and
 * reads the checked JSON members without testing again.
 */
#include "online/backend/CallChecks.h"

namespace Dunmarrow::Online {

namespace {
BackendError Invalid(std::string message) { return BackendError{BackendErrorCode::InvalidArgument, std::move(message)}; }
}  // namespace

std::optional<BackendError> CallChecks::Board(const std::string& boardId) {
  if (!Wire::IsValidBoardId(boardId)) return Invalid("not a board id: letters, digits, '_' or '-', at most 64");
  return std::nullopt;
}

std::optional<BackendError> CallChecks::Score(double score, const Wire::ScoreMetadata& metadata) {
  // JSON has no NaN or infinity, so only a finite score survives being stored or sent.
  if (!Wire::IsValidScore(score)) return Invalid("the score must be a finite number from 0 to 1e12");
  if (metadata.size() > Wire::kMaxMetadataMembers) return Invalid("too many score metadata members");
  // Measured on the text form because that is what both backends store or send; the member count
  // is tested first, before the text is built.
  if (Wire::MetadataText(metadata).size() > Wire::kMaxMetadataBytes) return Invalid("the score metadata is too long");
  return std::nullopt;
}

std::optional<BackendError> CallChecks::Limit(int limit, int max, const char* what) {
  if (limit < 1 || limit > max) return Invalid(std::string("the ") + what + " must be from 1 to " + std::to_string(max));
  return std::nullopt;
}

std::optional<BackendError> CallChecks::Name(const std::string& name) {
  if (!Wire::IsValidPlayerName(name)) return Invalid("a name has 1 to 50 characters and no spaces");
  return std::nullopt;
}

std::optional<BackendError> CallChecks::Keys(const std::vector<std::string>& keys) {
  if (keys.size() > Wire::kMaxDataKeysPerCall) return Invalid("too many keys in one call");
  for (auto& k : keys)
    if (!Wire::IsValidDataKey(k)) return Invalid("not a data key: letters, digits, '_' or '-', at most 64");
  return std::nullopt;
}

std::optional<BackendError> CallChecks::Data(const std::map<std::string, std::string>& data) {
  if (data.size() > Wire::kMaxDataKeysPerCall) return Invalid("too many keys in one call");
  for (auto& [k, v] : data) {
    if (!Wire::IsValidDataKey(k)) return Invalid("not a data key: letters, digits, '_' or '-', at most 64");
    // The size counts bytes, not characters. A negative Utf8Length is refused too, since
    // nlohmann's dump() by default throws on broken UTF-8.
    if (v.size() > Wire::kMaxDataValueBytes || Wire::Utf8Length(v) < 0)
      return Invalid("a data value is text of at most 256 bytes");
  }
  return std::nullopt;
}

std::optional<BackendError> CallChecks::Function(const std::string& name, const nlohmann::json& args) {
  if (name != Wire::kGetDisplayNames) {
    // The name is repeated in the message only when it is a plain id; anything else shows as "?".
    return BackendError{BackendErrorCode::NotFound, "no cloud function named " + (Wire::IsPlainId(name, 64) ? name : "?")};
  }
  if (!args.is_object() || !args.contains("playerIds") || !args["playerIds"].is_array())
    return Invalid("GetDisplayNames takes \"playerIds\", a list of player ids");
  if (args["playerIds"].size() > Wire::kMaxPlayerIdsPerCall) return Invalid("too many player ids in one call");
  // is_string() must come first: get_ref<const std::string&>() throws on other JSON types.
  for (auto& id : args["playerIds"])
    if (!id.is_string() || !Wire::IsPlainId(id.get_ref<const std::string&>(), 64)) return Invalid("not a player id");
  return std::nullopt;
}

}  // namespace Dunmarrow::Online
