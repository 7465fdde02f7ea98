/*
 * Turns a recipe's asset name into the player's title through a table built on first use; the
 * match is exact, so "meadow" comes back unchanged.
 */
#include "run/MapTitles.h"

#include <map>

#include "engine/content/Asset.h"

namespace Dunmarrow::Run {

std::string MapTitles::OfName(const std::string& assetName) {
  static const std::map<std::string, std::string> titles{
      {"Meadow", "Greenway Meadows"},
      {"Mine", "Deepdelve Mine"},
  };
  auto it = titles.find(assetName);
  return it != titles.end() ? it->second : assetName;
}

std::string MapTitles::Of(const engine::Asset* config) { return config ? OfName(config->name) : "the map"; }

}  // namespace Dunmarrow::Run
