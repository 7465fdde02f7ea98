#pragma once
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Dunmarrow::Server {

// A request the server refuses: HTTP status, error code and a message for the client.
struct ReadError {
  int status = 400;
  std::string code;
  std::string message;
};

// Reads and checks what a client sends, before anything reaches storage: body size, JSON
// shape and nesting, and every value against the shared limits. Pure functions, so they can
// be fuzzed without a server.
class RequestReader {
 public:
  template <typename T>
  using Read = std::variant<T, ReadError>;

  struct SignIn {
    std::string credential;
  };
  struct Score {
    double score = 0;
    std::string metadata;  // "" or a JSON object of texts, as text
  };
  struct Name {
    std::string name;
  };
  struct DataLoad {
    std::vector<std::string> keys;
  };
  struct DataSave {
    std::map<std::string, std::string> data;
  };
  struct PlayerIds {
    std::vector<std::string> ids;  // distinct, first occurrence kept
  };

  static constexpr int kMaxNesting = 16;

  // A JSON object of at most the body cap and kMaxNesting levels.
  static Read<nlohmann::json> Body(const std::string& body);
  static Read<SignIn> ReadSignIn(const std::string& body);
  static Read<Score> ReadScore(const std::string& body);
  static Read<Name> ReadName(const std::string& body);
  static Read<DataLoad> ReadDataLoad(const std::string& body);
  static Read<DataSave> ReadDataSave(const std::string& body);
  static Read<PlayerIds> ReadDisplayNamesArgs(const std::string& body);
  // A query value such as "limit": absent gives `fallback`; otherwise 1 .. max.
  static Read<int> ReadLimit(const std::optional<std::string>& text, int max, int fallback, const char* name);
  // The token of "Bearer <token>", when it has the shape of one of ours.
  static std::optional<std::string> BearerToken(const std::string& header);
};

}  // namespace Dunmarrow::Server
