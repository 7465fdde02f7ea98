/*
 * Reads the flags shared by the tile types and registers the concrete types under their content
 * names. Derived loaders call Load first and stop if it fails.
 */
#include "engine/tilemap/TileBase.h"

#include "engine/content/ContentDatabase.h"
#include "engine/tilemap/RuleTile.h"
#include "engine/tilemap/Tile.h"
#include "engine/content/JsonFields.h"

namespace engine {

bool TileBase::Load(const nlohmann::json& j, std::string& error) {
  auto it = JsonFields::Lookup(j, "flags");
  // Without a list the flags keep the value they had; an empty list sets them to None.
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = "\"flags\" must be a list of \"LockColor\" and \"LockTransform\"";
    return false;
  }
  flags = TileFlags::None;
  for (auto& f : *it) {
    // An entry that is not a string becomes empty text and is refused like an unknown name.
    std::string name = f.is_string() ? f.get<std::string>() : std::string();
    if (name == "LockColor") {
      flags = flags | TileFlags::LockColor;
    } else if (name == "LockTransform") {
      flags = flags | TileFlags::LockTransform;
    } else {
      error = "unknown tile flag in \"flags\" (use \"LockColor\" or \"LockTransform\")";
      return false;
    }
  }
  return true;
}

void TileBase::RegisterContentTypes() {
  ContentDatabase::RegisterType<Tile>("Tile");
  ContentDatabase::RegisterType<RuleTile>("RuleTile");
}

}  // namespace engine
