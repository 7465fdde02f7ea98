/*
 * Reads one terrain band from JSON and checks its content in two separate steps. Load stops at the
 * first structural error and describes it in `error`, while number ranges and tile names that do
 * not resolve are left to Validate. Validate changes nothing and gathers its problems in one list,
 * so a single run can report several of them.
 */
#include "world/map/TerrainSettings.h"

#include <cmath>

#include "engine/tilemap/TileBase.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::MapGeneration {

const engine::TileBase* TerrainSettings::Tile() const { return tile.get(); }

bool TerrainSettings::Load(const nlohmann::json& j, std::string& error) {
  if (!engine::ReadAssetRef(j, "tile", tile, error)) return false;
  // An absent or null section is skipped, and the task settings keep the values they already hold.
  // Inside a section each field's current value is handed over as its fallback.
  if (auto it = engine::JsonFields::Lookup(j, "taskSettings"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"taskSettings\" must be an object";
      return false;
    }
    const auto& t = *it;
    taskSettings.taskDensity = engine::JsonFields::Value(t, "taskDensity", taskSettings.taskDensity);
    taskSettings.borderOnly = engine::JsonFields::Value(t, "borderOnly", taskSettings.borderOnly);
    taskSettings.topBorderOffset = engine::JsonFields::Value(t, "topBorderOffset", taskSettings.topBorderOffset);
    taskSettings.bottomBorderOffset = engine::JsonFields::Value(t, "bottomBorderOffset", taskSettings.bottomBorderOffset);
    taskSettings.leftBorderOffset = engine::JsonFields::Value(t, "leftBorderOffset", taskSettings.leftBorderOffset);
    taskSettings.rightBorderOffset = engine::JsonFields::Value(t, "rightBorderOffset", taskSettings.rightBorderOffset);
    taskSettings.addToTaskList = engine::JsonFields::Value(t, "addToTaskList", taskSettings.addToTaskList);
  }
  if (auto it = engine::JsonFields::Lookup(j, "decor"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"decor\" must be an object with \"density\" and \"decor\"";
      return false;
    }
    decor.density = engine::JsonFields::Value(*it, "density", decor.density);
    // Cleared before the list is looked up: a section without a list ends with no decorations, and
    // loading twice does not append to the old ones.
    decor.decor.clear();
    if (auto list = engine::JsonFields::Lookup(*it, "decor"); list != it->end() && !list->is_null()) {
      if (!list->is_array()) {
        error = "\"decor\".\"decor\" must be a list of decorations";
        return false;
      }
      for (size_t i = 0; i < list->size(); ++i) {
        DecorEntry e;
        if (!e.Load((*list)[i], error)) {
          // Positions are counted from 1, so a failure at i = 0 reads "decoration 1: ...". Entries
          // read before it stay in the list.
          error = "decoration " + std::to_string(i + 1) + ": " + error;
          return false;
        }
        decor.decor.push_back(std::move(e));
      }
    }
  }
  return true;
}

void TerrainSettings::Validate(std::vector<std::string>& problems) const {
  std::string who = "Terrain settings \"" + name + "\"";
  if (tile.empty()) {
    problems.push_back(who + " has no tile: every band needs the tile that paints it");
  } else if (!tile.get()) {
    problems.push_back(who + " names the tile \"" + tile.name() + "\", which is not a tile asset");
  }
  // The comparison is negated so that NaN, which fails every comparison, is reported too; isfinite
  // adds infinity.
  if (!(taskSettings.taskDensity >= 0) || !std::isfinite(taskSettings.taskDensity))
    problems.push_back(who + " has a taskDensity below 0");
  // Negated for NaN as well; exactly 0 and exactly 1 pass.
  if (!(decor.density >= 0 && decor.density <= 1))
    problems.push_back(who + " has a decoration density outside 0..1");
  for (size_t i = 0; i < decor.decor.size(); ++i) {
    const DecorEntry& e = decor.decor[i];
    std::string which = who + ", decoration " + std::to_string(i + 1);
    // An entry's tile is optional, so only a name that fails to resolve counts here; the next
    // check catches entries with nothing to place.
    if (!e.tile.empty() && !e.tile.get())
      problems.push_back(which + " names the tile \"" + e.tile.name() + "\", which is not a tile asset");
    if (e.tile.empty() && e.prefab.empty()) problems.push_back(which + " has neither a tile nor an object template");
    if (e.config.weight < 0) problems.push_back(which + " has a negative weight");
    if (e.config.minX > e.config.maxX) problems.push_back(which + " has minX above maxX");
  }
}

}  // namespace Dunmarrow::MapGeneration
