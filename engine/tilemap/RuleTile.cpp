/*
 * Chooses a tile's picture from its surroundings. Load fills the default output and the ordered
 * rules from JSON; Resolve then asks MatchingRule for the first rule that holds at a cell and lets
 * that rule's output, or the default one, pick a variant. Nothing is stored per cell: the choice
 * depends only on the neighbours and a hash of the coordinates, so resolving again gives the same
 * picture until the map or the tile changes.
 */
#include "engine/tilemap/RuleTile.h"

#include <cmath>

#include "engine/tilemap/Tilemap.h"
#include "engine/content/JsonFields.h"

namespace engine {

namespace {

// Reads an output from either a "variants" list or a picture given directly in the object. When
// "variants" is present, a picture beside it is not read. On success the output holds at least one
// variant, each with frames.
bool ReadOutput(const nlohmann::json& j, RuleTile::Output& out, std::string& error) {
  out.variants.clear();
  if (auto it = JsonFields::Lookup(j, "variants"); it != j.end()) {
    if (!it->is_array() || it->empty()) {
      error = "\"variants\" must be a non-empty list";
      return false;
    }
    for (auto& v : *it) {
      if (!v.is_object()) {
        error = "every entry of \"variants\" must be an object with a \"sprite\" or \"frames\"";
        return false;
      }
      RuleTile::Variant var;
      if (!var.frames.Load(v, error)) return false;
      var.weight = JsonFields::Value(v, "weight", 1.0f);
      if (var.frames.empty()) {
        error = "a variant needs a \"sprite\" or \"frames\"";
        return false;
      }
      // A zero weight is allowed and keeps the variant out of the draw, unless all weights are
      // zero. NaN and infinity would spoil the running total in Pick.
      if (!std::isfinite(var.weight) || var.weight < 0) {
        error = "a variant's \"weight\" must be 0 or more";
        return false;
      }
      out.variants.push_back(std::move(var));
    }
    return true;
  }
  RuleTile::Variant var;
  if (!var.frames.Load(j, error)) return false;
  if (var.frames.empty()) {
    error = "an output needs a \"sprite\", \"frames\" or \"variants\"";
    return false;
  }
  out.variants.push_back(std::move(var));
  return true;
}

// The names must stay in the order of the Direction enum, because the position found here indexes
// the neighbour arrays.
int DirectionIndex(const std::string& name) {
  static const char* names[] = {"topLeft", "top", "topRight", "left", "right", "bottomLeft", "bottom", "bottomRight"};
  for (int i = 0; i < RuleTile::DirectionCount; ++i)
    if (name == names[i]) return i;
  return -1;
}

}  // namespace

// Walks the weights until the scaled hash is used up. With weights 4 and 1, a hash of 0.5 gives
// 2.5 and falls in the first variant; 0.9 gives 4.5, leaves 0.5 after the first and falls in the
// second. If no weight is positive, the first variant is used.
const TileFrames* RuleTile::Output::Pick(Vec2i cell) const {
  if (variants.empty()) return nullptr;
  if (variants.size() == 1) return &variants.front().frames;
  float total = 0;
  for (auto& v : variants) total += v.weight;
  if (!(total > 0)) return &variants.front().frames;
  float r = CellHash(cell) * total;
  for (auto& v : variants) {
    if (v.weight <= 0) continue;
    r -= v.weight;
    if (r < 0) return &v.frames;
  }
  // Rounding left a sliver: the last variant with weight.
  for (auto it = variants.rbegin(); it != variants.rend(); ++it)
    if (it->weight > 0) return &it->frames;
  return &variants.front().frames;
}

float RuleTile::CellHash(Vec2i cell) {
  // Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way.
  uint32_t h = static_cast<uint32_t>(cell.x) * 0x8da6b343u ^ static_cast<uint32_t>(cell.y) * 0xd8163841u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
  // 16777216 and stays below 1.
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// The lowest index wins, so specific rules must come before general ones. A rule without
// conditions matches every cell and hides those after it.
int RuleTile::MatchingRule(const Tilemap& map, Vec2i cell) const {
  // Read each neighbour once, only if some rule asks.
  int known = 0;
  bool same[DirectionCount] = {};
  auto isSame = [&](int d) {
    if (!(known & (1 << d))) {
      Vec2i n = cell + kOffsets[d];
      const TileBase* t = map.GetTile(n);
      // The x test leaves out the cells straight above and below, so an empty one there still
      // counts as different.
      same[d] = t == this || (emptySidesMatch && !t && kOffsets[d].x != 0);
      known |= 1 << d;
    }
    return same[d];
  };
  for (size_t r = 0; r < rules.size(); ++r) {
    bool ok = true;
    for (int d = 0; d < DirectionCount && ok; ++d) {
      Neighbour want = rules[r].neighbours[d];
      if (want == Neighbour::Any) continue;
      // For NotThis the right side is false, so the neighbour must not count as this tile.
      ok = isSame(d) == (want == Neighbour::This);
    }
    if (ok) return static_cast<int>(r);
  }
  return -1;
}

// The pointer leads into this tile's own variants and holds only until they are changed or
// reloaded.
const TileFrames* RuleTile::Resolve(const Tilemap& map, Vec2i cell) const {
  int r = MatchingRule(map, cell);
  return r >= 0 ? rules[static_cast<size_t>(r)].output.Pick(cell) : defaultOutput.Pick(cell);
}

// Old rules and default are dropped before reading, so after a failure the tile holds only what
// was read up to that point.
bool RuleTile::Load(const nlohmann::json& j, std::string& error) {
  if (!TileBase::Load(j, error)) return false;
  rules.clear();
  defaultOutput = {};
  emptySidesMatch = JsonFields::Value(j, "emptySidesMatch", false);
  auto def = JsonFields::Lookup(j, "default");
  if (def == j.end() || !def->is_object()) {
    error = "a rule tile needs a \"default\" output";
    return false;
  }
  if (!ReadOutput(*def, defaultOutput, error)) {
    error = "\"default\": " + error;
    return false;
  }
  // Rules are optional; without them the default output serves each cell.
  if (auto it = JsonFields::Lookup(j, "rules"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "\"rules\" must be a list";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& rj = (*it)[i];
      std::string where = "rule " + std::to_string(i + 1) + ": ";
      if (!rj.is_object()) {
        error = where + "must be an object";
        return false;
      }
      Rule rule;
      rule.neighbours.fill(Neighbour::Any);
      if (auto n = JsonFields::Lookup(rj, "neighbours"); n != rj.end()) {
        if (!n->is_object()) {
          error = where + "\"neighbours\" must map directions to \"this\" or \"notThis\"";
          return false;
        }
        for (auto& [dir, cond] : JsonFields::Table(*n).items()) {
          int d = DirectionIndex(dir);
          // A condition that is not a string becomes empty text and ends in the error below.
          std::string c = cond.is_string() ? cond.get<std::string>() : std::string();
          if (d < 0) {
            error = where + "unknown direction \"" + dir + "\"";
            return false;
          }
          if (c == "this") {
            rule.neighbours[static_cast<size_t>(d)] = Neighbour::This;
          } else if (c == "notThis") {
            rule.neighbours[static_cast<size_t>(d)] = Neighbour::NotThis;
          } else if (c != "any") {
            error = where + "the condition for \"" + dir + "\" must be \"this\", \"notThis\" or \"any\"";
            return false;
          }
        }
      }
      // A rule's picture sits beside its "neighbours", so the rule object itself is read as the
      // output.
      if (!ReadOutput(rj, rule.output, error)) {
        error = where + error;
        return false;
      }
      rules.push_back(std::move(rule));
    }
  }
  return true;
}

// Lists the default's ids first, then the rules' in order; an id used twice appears twice.
std::vector<std::string> RuleTile::AllSpriteIds() const {
  std::vector<std::string> out;
  auto add = [&](const Output& o) {
    for (auto& v : o.variants) out.insert(out.end(), v.frames.spriteIds.begin(), v.frames.spriteIds.end());
  };
  add(defaultOutput);
  for (auto& r : rules) add(r.output);
  return out;
}

}  // namespace engine
