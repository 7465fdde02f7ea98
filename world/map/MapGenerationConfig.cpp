/*
 * Reads a map recipe from JSON and checks it in two stages. Load handles form: it goes section by
 * section through the Read helpers, which treat an absent or null key as nothing to do, and stops
 * at the first error. Validate handles meaning: it follows the references to bands, tasks and
 * creatures, tests the ranges and gathers every problem it finds instead of stopping. A recipe can
 * therefore load and still have problems, so a successful Load alone doesn't show that a map can
 * be built from it.
 */
#include "world/map/MapGenerationConfig.h"

#include <cmath>

#include "engine/physics/Layers.h"
#include "engine/tilemap/TileBase.h"
#include "world/map/AmbientCreatureData.h"
#include "world/map/TerrainSettings.h"
#include "world/tasks/TaskData.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::MapGeneration {

namespace {

// An integer pair written [x, y] or {"x": .., "y": ..}.
bool ReadPair(const nlohmann::json& j, const char* key, engine::Vec2i& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  // Leaving out untouched lets the caller's present value act as the default.
  if (it == j.end() || it->is_null()) return true;
  // Both items must be whole numbers: [2, 6] is taken, while [2.5, 6] falls through to the error
  // below.
  if (it->is_array() && it->size() == 2 && (*it)[0].is_number_integer() && (*it)[1].is_number_integer()) {
    out = {(*it)[0].get<int>(), (*it)[1].get<int>()};
    return true;
  }
  if (it->is_object() && engine::JsonFields::Has(*it, "x") && engine::JsonFields::Has(*it, "y")) {
    out = {engine::JsonFields::At(*it, "x").get<int>(), engine::JsonFields::At(*it, "y").get<int>()};
    return true;
  }
  error = std::string("\"") + key + "\" must be a pair of whole numbers [x, y]";
  return false;
}

// On success out is either null, for an absent or null section, or a pointer to an object inside
// j. It owns nothing and is valid only while j lives and is not changed.
bool ReadSection(const nlohmann::json& j, const char* key, const nlohmann::json*& out, std::string& error) {
  // Load passes the same pointer for each section, so without this reset an absent section would
  // be read from the one before it.
  out = nullptr;
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_object()) {
    error = std::string("\"") + key + "\" must be an object";
    return false;
  }
  out = &*it;
  return true;
}

// A list of layer names, or the mask as a number.
bool ReadMask(const nlohmann::json& j, const char* key, engine::LayerMask& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (it->is_number_unsigned() || it->is_number_integer()) {
    // The number is cut to its low 32 bits, so -1 sets every bit of the mask.
    out = engine::LayerMask(static_cast<uint32_t>(it->get<int64_t>()));
    return true;
  }
  if (!it->is_array()) {
    error = std::string("\"") + key + "\" must be a list of layer names";
    return false;
  }
  // A list replaces the mask instead of adding to it, so the old value is dropped before the named
  // layers are joined in.
  out = {};
  for (auto& n : *it) {
    // An item that isn't a string gets -1 and is reported like an unknown name; dump() can print
    // either kind in the message.
    int layer = n.is_string() ? engine::Layers::NameToLayer(n.get<std::string>()) : -1;
    if (layer < 0) {
      error = std::string("\"") + key + "\" names a layer that does not exist: " + n.dump();
      return false;
    }
    out = out | engine::LayerMask::FromLayer(layer);
  }
  return true;
}

// The category parses itself; this puts the key in front of its message, since five categories
// share the same parser and the text alone would not tell them apart.
bool ReadCategory(const nlohmann::json& j, const char* key, Tasks::WeightedTaskCategory& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!out.Load(*it, error)) {
    error = std::string("\"") + key + "\": " + error;
    return false;
  }
  return true;
}

bool ReadCreatures(const nlohmann::json& j, std::vector<MapGenerationConfig::AmbientCreatureEntry>& out,
                   std::string& error) {
  // Cleared before the lookup, so a recipe without the key ends with no creatures and loading
  // again doesn't double the list.
  out.clear();
  auto it = engine::JsonFields::Lookup(j, "ambientCreatures");
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = "\"ambientCreatures\" must be a list";
    return false;
  }
  for (auto& cj : *it) {
    if (!cj.is_object()) {
      error = "every entry of \"ambientCreatures\" must be an object";
      return false;
    }
    MapGenerationConfig::AmbientCreatureEntry e;
    // The checks run left to right and stop at the first failure, so error holds the message of
    // the reference or pair that failed.
    if (!engine::ReadAssetRef(cj, "creature", e.creature, error) || !engine::ReadAssetRef(cj, "band", e.band, error) ||
        !ReadPair(cj, "perSegment", e.perSegment, error))
      return false;
    if (auto n = engine::JsonFields::Lookup(cj, "nearTasks"); n != cj.end() && !n->is_null()) {
      if (!n->is_array()) {
        error = "\"nearTasks\" must be a list of task names";
        return false;
      }
      for (auto& t : *n) {
        if (!t.is_string()) {
          error = "\"nearTasks\" must hold only task names";
          return false;
        }
        e.nearTasks.push_back(t.get<std::string>());
      }
    }
    e.nearDistance = engine::JsonFields::Value(cj, "nearDistance", e.nearDistance);
    // An entry joins the list only once it is fully read. If a later one fails, the earlier ones
    // stay in out, so the list is usable only when true is returned.
    out.push_back(std::move(e));
  }
  return true;
}

}  // namespace

// These three give null when the band's reference finds no asset, so callers must test the result.
const TerrainSettings* MapGenerationConfig::BottomTerrain() const { return tilemapChunkSettings.bottomTerrain.get(); }
const TerrainSettings* MapGenerationConfig::MiddleTerrain() const { return tilemapChunkSettings.middleTerrain.get(); }
const TerrainSettings* MapGenerationConfig::TopTerrain() const { return tilemapChunkSettings.topTerrain.get(); }

// Top-level fields fall back to fixed defaults, while most fields inside a section fall back to
// the value they already hold. On failure the recipe is left partly filled and must not be used.
bool MapGenerationConfig::Load(const nlohmann::json& j, std::string& error) {
  allowClouds = engine::JsonFields::Value(j, "allowClouds", true);
  heroStartY = engine::JsonFields::Value(j, "heroStartY", 0.0f);
  allowMaxDistanceReapGain = engine::JsonFields::Value(j, "allowMaxDistanceReapGain", true);
  musicTrack = engine::JsonFields::Value(j, "musicTrack", std::string("Main"));
  if (!ReadCreatures(j, ambientCreatures, error)) return false;

  const nlohmann::json* s = nullptr;
  if (!ReadSection(j, "segmentedMapSettings", s, error)) return false;
  if (s && !ReadPair(*s, "segmentSize", segmentedMapSettings.segmentSize, error)) return false;

  if (!ReadSection(j, "tilemapChunkSettings", s, error)) return false;
  if (s) {
    auto& t = tilemapChunkSettings;
    if (!engine::ReadAssetRef(*s, "bottomTerrain", t.bottomTerrain, error) ||
        !engine::ReadAssetRef(*s, "middleTerrain", t.middleTerrain, error) ||
        !engine::ReadAssetRef(*s, "topTerrain", t.topTerrain, error))
      return false;
    // No range is checked here: a minAreaWidth of 0 loads and is reported by Validate.
    t.minAreaWidth = engine::JsonFields::Value(*s, "minAreaWidth", t.minAreaWidth);
    t.edgeWaviness = engine::JsonFields::Value(*s, "edgeWaviness", t.edgeWaviness);
    if (!ReadPair(*s, "middleDepthRange", t.middleDepthRange, error)) return false;
    if (!ReadPair(*s, "topDepthRange", t.topDepthRange, error)) return false;
    t.seed = engine::JsonFields::Value(*s, "seed", t.seed);
    t.randomizeSeed = engine::JsonFields::Value(*s, "randomizeSeed", t.randomizeSeed);
  }

  if (!ReadSection(j, "taskGeneratorSettings", s, error)) return false;
  if (s) {
    auto& p = taskGeneratorSettings;
    p.minX = engine::JsonFields::Value(*s, "minX", p.minX);
    p.height = engine::JsonFields::Value(*s, "height", p.height);
    p.enemyDensity = engine::JsonFields::Value(*s, "enemyDensity", p.enemyDensity);
    p.enemySpawnXOffset = engine::JsonFields::Value(*s, "enemySpawnXOffset", p.enemySpawnXOffset);
    p.topBuffer = engine::JsonFields::Value(*s, "topBuffer", p.topBuffer);
    p.bottomBuffer = engine::JsonFields::Value(*s, "bottomBuffer", p.bottomBuffer);
    p.minTaskDistance = engine::JsonFields::Value(*s, "minTaskDistance", p.minTaskDistance);
    if (!ReadMask(*s, "blockingMask", p.blockingMask, error)) return false;
    if (!engine::ReadAssetRefList(*s, "enemies", p.enemies, error)) return false;
    if (!ReadCategory(*s, "woodcutting", p.woodcutting, error) || !ReadCategory(*s, "mining", p.mining, error) ||
        !ReadCategory(*s, "farming", p.farming, error) || !ReadCategory(*s, "fishing", p.fishing, error) ||
        !ReadCategory(*s, "looting", p.looting, error))
      return false;
    // Reached only when the section exists; a recipe without taskGeneratorSettings keeps the
    // meeting entries it had.
    p.npcTasks.clear();
    if (auto it = engine::JsonFields::Lookup(*s, "npcTasks"); it != s->end() && !it->is_null()) {
      if (!it->is_array()) {
        error = "\"npcTasks\" must be a list";
        return false;
      }
      for (auto& nj : *it) {
        if (!nj.is_object()) {
          error = "every entry of \"npcTasks\" must be an object";
          return false;
        }
        ProceduralTaskSettings::NpcSpawnEntry e;
        e.prefab = engine::JsonFields::Value(nj, "prefab", std::string());
        e.id = engine::JsonFields::Value(nj, "id", std::string());
        e.localX = engine::JsonFields::Value(nj, "localX", 0.0f);
        e.spawnOnlyOnce = engine::JsonFields::Value(nj, "spawnOnlyOnce", true);
        if (!engine::ReadAssetRefList(nj, "spawnTerrains", e.spawnTerrains, error)) return false;
        p.npcTasks.push_back(std::move(e));
      }
    }
  }
  return true;
}

// Needs the referenced assets to be loaded already, because a name that finds nothing is reported
// as a problem.
std::vector<std::string> MapGenerationConfig::Validate() const {
  std::vector<std::string> problems;
  std::string who = "Map recipe \"" + name + "\"";
  const auto& t = tilemapChunkSettings;
  struct Band {
    const char* label;
    const engine::AssetRef<TerrainSettings>& ref;
  } bands[] = {{"bottom", t.bottomTerrain}, {"middle", t.middleTerrain}, {"top", t.topTerrain}};
  // The order matters: no name, then a name that finds no settings, then settings without a tile.
  // Each test relies on the one before, and a band gets one message at most.
  for (auto& b : bands) {
    if (b.ref.empty()) {
      problems.push_back(who + ": the " + b.label + " band names no terrain settings");
    } else if (const TerrainSettings* ts = b.ref.get(); !ts) {
      problems.push_back(who + ": the " + b.label + " band names \"" + b.ref.name() +
                         "\", which is not a TerrainSettings asset");
    } else if (!ts->Tile()) {
      problems.push_back(who + ": the " + b.label + " band \"" + ts->name + "\" has no tile" +
                         (ts->tile.empty() ? "" : " (\"" + ts->tile.name() + "\" is not a tile asset)"));
    }
  }
  if (t.minAreaWidth < 1)
    problems.push_back(who + ": minAreaWidth is " + std::to_string(t.minAreaWidth) +
                       "; it must be at least 1 (columns per step of the depth walk)");
  if (t.edgeWaviness < 0) problems.push_back(who + ": edgeWaviness must not be negative");
  auto range = [&](const char* label, engine::Vec2i r) {
    // [0, 0] and [2, 6] pass; [6, 2] and [-1, 3] are reported. Testing r.x against 0 is enough, as
    // r.y may not be below it.
    if (r.x < 0 || r.y < r.x)
      problems.push_back(who + ": " + label + " must be a pair [least, greatest] with 0 <= least <= greatest");
  };
  range("middleDepthRange", t.middleDepthRange);
  range("topDepthRange", t.topDepthRange);
  engine::Vec2i size = segmentedMapSettings.segmentSize;
  if (size.x < 1 || size.y < 1) problems.push_back(who + ": segmentSize must be at least [1, 1]");

  const auto& p = taskGeneratorSettings;
  // Written as a negated comparison so that NaN, which compares false with everything, is reported
  // as well; height < = 0 would let it through.
  if (!(p.height > 0)) problems.push_back(who + ": the placement height must be above 0");
  if (!(p.enemyDensity >= 0)) problems.push_back(who + ": enemyDensity must not be negative");
  if (!(p.minTaskDistance >= 0)) problems.push_back(who + ": minTaskDistance must not be negative");
  struct Cat {
    const char* label;
    const Tasks::WeightedTaskCategory& c;
  } cats[] = {{"woodcutting", p.woodcutting},
              {"mining", p.mining},
              {"farming", p.farming},
              {"fishing", p.fishing},
              {"looting", p.looting}};
  for (auto& c : cats) {
    for (auto& task : c.c.tasks)
      if (!task.get())
        problems.push_back(who + ": the " + c.label + " category names the task \"" + task.name() +
                           "\", which does not exist");
    // A category with weight 0 and no tasks is simply switched off and isn't reported.
    if (c.c.weight > 0 && c.c.tasks.empty())
      problems.push_back(who + ": the " + c.label + " category has a weight but no tasks");
  }
  for (auto& n : p.npcTasks) {
    if (n.prefab.empty()) problems.push_back(who + ": a meeting entry has no object template");
    // An empty list passes, since it means any band.
    for (auto& ts : n.spawnTerrains)
      if (!ts.get())
        problems.push_back(who + ": the meeting \"" + n.id + "\" names the band \"" + ts.name() +
                           "\", which is not a TerrainSettings asset");
  }
  for (const std::string& p : ValidateCreatures()) problems.push_back(p);
  return problems;
}

// Each entry is checked for creature, band, count and nearby tasks independently, so one entry can
// give several messages.
std::vector<std::string> MapGenerationConfig::ValidateCreatures() const {
  std::vector<std::string> problems;
  const std::string who = "Map recipe \"" + name + "\"";
  for (const auto& e : ambientCreatures) {
    const std::string what = who + ": the ambient creature \"" + e.creature.name() + "\"";
    // The null test must stay ahead of the kind test, which reads through c.
    if (e.creature.empty()) {
      problems.push_back(who + ": an ambient creature entry names no creature");
    } else if (const NPC::AmbientCreatureData* c = e.creature.get(); !c) {
      problems.push_back(what + " is not an AmbientCreatureData asset");
    } else if (c->kind == "follower") {
      problems.push_back(what + " is a follower; only animals and mice can be placed");
    }
    const TerrainSettings* band = e.band.get();
    // Bands are compared by address, so the entry must refer to the very asset the map uses. The
    // test for null comes first because an unset map band is null too and would otherwise match a
    // missing one.
    if (!band || (band != BottomTerrain() && band != MiddleTerrain() && band != TopTerrain()))
      problems.push_back(what + " names the band \"" + e.band.name() + "\", which is not one of this map's bands");
    // [0, 16] is the widest pair allowed and [0, 0] places none; [5, 17] is over the limit.
    if (e.perSegment.x < 0 || e.perSegment.y < e.perSegment.x || e.perSegment.y > MaxCreaturesPerSegment)
      problems.push_back(what + ": perSegment must be [least, most] with 0 <= least <= most <= " +
                         std::to_string(MaxCreaturesPerSegment));
    for (const std::string& t : e.nearTasks)
      if (!engine::ContentDatabase::FindByName<Tasks::TaskData>(t))
        problems.push_back(what + " stays near the task \"" + t + "\", which does not exist");
    // The distance matters only with tasks to stay near, so it is ignored otherwise. NaN fails the
    // first comparison, and isfinite catches infinity.
    if (!e.nearTasks.empty() && !(e.nearDistance > 0 && std::isfinite(e.nearDistance)))
      problems.push_back(what + ": nearDistance must be above 0");
  }
  return problems;
}

}  // namespace Dunmarrow::MapGeneration
