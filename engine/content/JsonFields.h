#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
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


// Reads the "template" block of the content file at `path` with `parse`. A path without a file
// is skipped quietly; a missing or broken block is logged, naming the `kind` of content
// ("Enemy", "Task"), and skipped. True when `parse` took the block.
bool ReadTemplateBlock(const std::string& path, const char* kind,
                       const std::function<bool(const nlohmann::json& block, std::string& error)>& parse);

}  // namespace engine::JsonFields
