#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::JsonFields {

// Readers for optional fields of content files: a missing or null field keeps `out` as it is
// (its default); a field of the wrong kind is a broken file, told in `error`.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, std::string& error);
bool ReadInt(const nlohmann::json& j, const char* key, int32_t& out, std::string& error);
bool ReadText(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
bool ReadBool(const nlohmann::json& j, const char* key, bool& out, std::string& error);
// A list of texts; `out` is emptied first.
bool ReadTextList(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& error);

}  // namespace engine::JsonFields
