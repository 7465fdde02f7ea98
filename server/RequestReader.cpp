/*
 * Turns raw request bodies, query values and the Authorization header into typed values, or into a
 * refusal. The body readers first go through Body, which checks size, nesting and JSON syntax,
 * then check their own members and copy the accepted values out of the parsed JSON. A single bad
 * element refuses the whole request, so callers get no partial result. No state is kept between
 * calls, and malformed input is reported by return value rather than by exception.
 */
#include "server/RequestReader.h"

#include <set>

#include "online/wire/WireTypes.h"

namespace Wire = Dunmarrow::Online::Wire;

namespace Dunmarrow::Server {

using nlohmann::json;

namespace {

ReadError Bad(std::string message) { return ReadError{400, Wire::kErrBadRequest, std::move(message)}; }

// Deeper nesting than any request needs is refused before the parser sees it.
bool NestingWithin(const std::string& s, int max) {
  // Brackets inside strings do not count, and the character after a backslash is skipped so that
  // an escaped quote does not end a string. With max 2, {"a":[1]} passes and {"a":[[1]]} is
  // refused. Unclosed brackets within the limit pass here, since the parser rejects them later.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : s) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > max) return false;
    } else if (c == ']' || c == '}') --depth;
  }
  return true;
}

template <typename T>
using Read = RequestReader::Read<T>;

}  // namespace

// The cheap checks come first: size, then nesting, and only then the parse. An oversized body
// gives 413, the other failures 400.
Read<json> RequestReader::Body(const std::string& body) {
  if (body.size() > Wire::kMaxBodyBytes)
    return ReadError{413, Wire::kErrTooLarge, "the request body is larger than " + std::to_string(Wire::kMaxBodyBytes) + " bytes"};
  if (!NestingWithin(body, kMaxNesting)) return Bad("the request body is nested too deeply");
  // With exceptions off, bad syntax gives a discarded value instead of a throw.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) return Bad("the request body is not JSON");
  if (!j.is_object()) return Bad("the request body must be a JSON object");
  return j;
}

Read<RequestReader::SignIn> RequestReader::ReadSignIn(const std::string& body) {
  auto r = Body(body);
  if (auto* e = std::get_if<ReadError>(&r)) return *e;
  auto& j = std::get<json>(r);
  auto it = j.find("credential");
  // is_string has to come before get_ref, which throws on any other type.
  if (it == j.end() || !it->is_string() || !Wire::IsValidCredential(it->get_ref<const std::string&>()))
    return Bad("\"credential\" must be 64 lower-case hex digits");
  return SignIn{it->get<std::string>()};
}

Read<RequestReader::Score> RequestReader::ReadScore(const std::string& body) {
  auto r = Body(body);
  if (auto* e = std::get_if<ReadError>(&r)) return *e;
  auto& j = std::get<json>(r);
  auto s = j.find("score");
  if (s == j.end() || !s->is_number()) return Bad("\"score\" must be a number");
  const double score = s->get<double>();
  if (!Wire::IsValidScore(score)) return Bad("\"score\" must be finite, from 0 to 1e12");
  Score out{score, ""};
  auto m = j.find("metadata");
  // Absent, null and empty metadata all leave the field empty.
  if (m != j.end() && !m->is_null()) {
    if (!m->is_string()) return Bad("\"metadata\" must be text holding a JSON object");
    const std::string& text = m->get_ref<const std::string&>();
    if (text.size() > Wire::kMaxMetadataBytes) return Bad("\"metadata\" is longer than 512 bytes");
    if (!text.empty()) {
      // The nesting check in Body saw this text as one string, so here only the byte limit above
      // bounds it. Bad syntax yields no object and fails the same test. {"hero":"mage"} passes;
      // {"level":3} does not, because 3 is not a text.
      json meta = json::parse(text, nullptr, false);
      if (!meta.is_object() || meta.size() > Wire::kMaxMetadataMembers)
        return Bad("\"metadata\" must be a JSON object of at most 8 texts");
      for (auto& [k, v] : meta.items())
        if (!v.is_string()) return Bad("\"metadata\" members must be texts");
      out.metadata = text;
    }
  }
  return out;
}

Read<RequestReader::Name> RequestReader::ReadName(const std::string& body) {
  auto r = Body(body);
  if (auto* e = std::get_if<ReadError>(&r)) return *e;
  auto& j = std::get<json>(r);
  auto it = j.find("name");
  if (it == j.end() || !it->is_string() || !Wire::IsValidPlayerName(it->get_ref<const std::string&>()))
    return Bad("\"name\" must have 1 to 50 characters and no spaces");
  return Name{it->get<std::string>()};
}

Read<RequestReader::DataLoad> RequestReader::ReadDataLoad(const std::string& body) {
  auto r = Body(body);
  if (auto* e = std::get_if<ReadError>(&r)) return *e;
  auto& j = std::get<json>(r);
  auto it = j.find("keys");
  if (it == j.end() || !it->is_array()) return Bad("\"keys\" must be a list of keys");
  // The limit counts repeats, before they are dropped below.
  if (it->size() > Wire::kMaxDataKeysPerCall) return Bad("too many keys in one request");
  DataLoad out;
  std::set<std::string> seen;
  for (auto& k : *it) {
    if (!k.is_string() || !Wire::IsValidDataKey(k.get_ref<const std::string&>()))
      return Bad("a key has 1 to 64 letters, digits, '_' or '-'");
    // insert reports whether the key is new, so a, b, a becomes a, b in the order first seen.
    if (seen.insert(k.get<std::string>()).second) out.keys.push_back(k.get<std::string>());
  }
  return out;
}

Read<RequestReader::DataSave> RequestReader::ReadDataSave(const std::string& body) {
  auto r = Body(body);
  if (auto* e = std::get_if<ReadError>(&r)) return *e;
  auto& j = std::get<json>(r);
  auto it = j.find("data");
  if (it == j.end() || !it->is_object()) return Bad("\"data\" must be an object of keys and texts");
  if (it->size() > Wire::kMaxDataKeysPerCall) return Bad("too many keys in one request");
  DataSave out;
  for (auto& [k, v] : it->items()) {
    if (!Wire::IsValidDataKey(k)) return Bad("a key has 1 to 64 letters, digits, '_' or '-'");
    if (!v.is_string() || v.get_ref<const std::string&>().size() > Wire::kMaxDataValueBytes)
      return Bad("a value is text of at most 256 bytes");
    out.data[k] = v.get<std::string>();
  }
  return out;
}

Read<RequestReader::PlayerIds> RequestReader::ReadDisplayNamesArgs(const std::string& body) {
  auto r = Body(body);
  if (auto* e = std::get_if<ReadError>(&r)) return *e;
  auto& j = std::get<json>(r);
  auto it = j.find("playerIds");
  if (it == j.end() || !it->is_array()) return Bad("\"playerIds\" must be a list of player ids");
  if (it->size() > Wire::kMaxPlayerIdsPerCall) return Bad("at most 100 player ids in one request");
  PlayerIds out;
  std::set<std::string> seen;
  for (auto& id : *it) {
    if (!id.is_string() || !Wire::IsPlainId(id.get_ref<const std::string&>(), 64)) return Bad("not a player id");
    if (seen.insert(id.get<std::string>()).second) out.ids.push_back(id.get<std::string>());
  }
  return out;
}

// An absent value gives the fallback without checking it against max. At most four digits are
// accepted, so stoi cannot overflow and no value above 9999 can be reached. With max 100, "50"
// gives 50 and "007" gives 7, while "", "0", "+5" and "101" are refused.
Read<int> RequestReader::ReadLimit(const std::optional<std::string>& text, int max, int fallback, const char* name) {
  if (!text) return fallback;
  const std::string& s = *text;
  bool digits = !s.empty() && s.size() <= 4;
  for (char c : s) digits = digits && c >= '0' && c <= '9';
  const int v = digits ? std::stoi(s) : 0;
  if (!digits || v < 1 || v > max) return Bad(std::string("\"") + name + "\" must be from 1 to " + std::to_string(max));
  return v;
}

std::optional<std::string> RequestReader::BearerToken(const std::string& header) {
  const std::string prefix = "Bearer ";
  // The exact length, 7 + 64 = 71, rules out extra spaces or trailing text, and the prefix is
  // compared case-sensitively.
  if (header.size() != prefix.size() + 64 || header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string t = header.substr(prefix.size());
  if (!Wire::IsValidCredential(t)) return std::nullopt;  // same shape: 64 lower-case hex digits
  return t;
}

}  // namespace Dunmarrow::Server
