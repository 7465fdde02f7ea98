/*
 * By default an asset type reads no fields and loading succeeds.
 */
#include "engine/content/Asset.h"

namespace engine {

Asset::~Asset() = default;

bool Asset::Load(const nlohmann::json&, std::string&) { return true; }

}  // namespace engine
