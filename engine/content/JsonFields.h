#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::JsonFields {

// Every reader here notes the keys it looks up for the open KeyCheck (engine/content/KeyCheck.h),
// so loaders read content files only through them.

// The field's value, or nullptr when it is missing or null.
const nlohmann::json* Find(const nlohmann::json& j, std::string_view key);
// The field as json::find gives it: end() when missing (or `j` is no object).
nlohmann::json::const_iterator Lookup(const nlohmann::json& j, std::string_view key);
// True when the field is present (null included), as json::contains.
bool Has(const nlohmann::json& j, std::string_view key);
// The field's value; a missing one throws as json::at does.
const nlohmann::json& At(const nlohmann::json& j, std::string_view key);
// The field as a T, or `fallback` when it is missing, as json::value.
template <typename T>
T Value(const nlohmann::json& j, std::string_view key, T fallback) {
  if (!j.is_object()) return j.value(std::string(key), std::move(fallback));  // throws as json::value
  if (!Has(j, key)) return fallback;
  return j.find(std::string(key))->template get<T>();
}
inline std::string Value(const nlohmann::json& j, std::string_view key, const char* fallback) {
  return Value<std::string>(j, key, fallback);
}
// The field to iterate in place: an empty list when it is missing or null.
const nlohmann::json& Items(const nlohmann::json& j, std::string_view key);
// Marks every key of `j` as taken (a table keyed by names); returns `j` to iterate.
const nlohmann::json& Table(const nlohmann::json& j);
// Marks `key` as known: its value is read by another reader later.
void Elsewhere(const nlohmann::json& j, std::string_view key);

// Readers for optional fields of content files: a missing or null field keeps `out` as it is
// (its default); a field of the wrong kind is a broken file, told in `error`.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, std::string& error);
bool ReadInt(const nlohmann::json& j, const char* key, int32_t& out, std::string& error);
bool ReadText(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
bool ReadBool(const nlohmann::json& j, const char* key, bool& out, std::string& error);
// A list of texts; `out` is emptied first.
bool ReadTextList(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error);


// Reads the "template" block of the content file at `path` with `parse`. A path without a file
// is skipped quietly; a missing or broken block is logged, naming the `kind` of content
// ("Enemy", "Task"), and skipped. True when `parse` took the block.
bool ReadTemplateBlock(const std::string& path, const char* kind,
                       const std::function<bool(const nlohmann::json& block, std::string& error)>& parse);

}  // namespace engine::JsonFields
