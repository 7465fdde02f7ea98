/*
 * Maps a resourceID to its picture in the shared icon sheet and writes that picture as an inline
 * text tag. Both maps are derived from the one index array, and the tag functions go through the
 * matching TryGet function.
 */
#include "world/resources/ResourceIconLookup.h"

#include <array>
#include <map>

#include "engine/draw/Sprites.h"

namespace Dunmarrow::Upgrades {

namespace {

// Sprite index of each resourceID 1..70, in id order.
constexpr std::array<int, 70> kIndices = {
    64,  58,  66,  56,  60,  62,  12,  18,  0,   36,   // 1-10
    24,  6,   30,  42,  14,  20,  2,   38,  26,  8,    // 11-20
    32,  44,  16,  22,  4,   40,  28,  10,  34,  46,   // 21-30
    86,  80,  76,  78,  82,  74,  72,  84,  126, 144,  // 31-40
    120, 134, 150, 138, 132, 136, 152, 142, 146, 118,  // 41-50
    128, 148, 130, 140, 124, 122, 54,  172, 174, 176,  // 51-60
    178, 180, 182, 184, 186, 92,  106, 110, 114, 96,   // 61-70
};

struct Tables {
  std::map<int, int> idToIndex;
  std::map<int, int> idToUnknownIndex;
  Tables() {
    // Array position 0 belongs to id 1, so id 1 gets picture 64 and, in the loop below, silhouette
    // 65.
    for (size_t i = 0; i < kIndices.size(); ++i) idToIndex.emplace(static_cast<int>(i) + 1, kIndices[i]);
    for (const auto& [id, index] : idToIndex) idToUnknownIndex.emplace(id, index + 1);
  }
};

// Built on the first call and shared by every later lookup.
const Tables& tables() {
  static const Tables t;
  return t;
}

// Index 0 is also a real picture, that of id 9, so only the returned bool tells a hit from a miss.
bool Find(const std::map<int, int>& m, int id, int& index) {
  auto it = m.find(id);
  index = it == m.end() ? 0 : it->second;
  return it != m.end();
}

}  // namespace

const engine::SpriteSheet* ResourceIconLookup::SpriteAsset() { return engine::Sprites::GetSheet(engine::Sprites::kIconSheet); }

bool ResourceIconLookup::TryGetIconIndex(int resourceID, int& index) { return Find(tables().idToIndex, resourceID, index); }

bool ResourceIconLookup::TryGetUnknownIconIndex(int resourceID, int& index) {
  return Find(tables().idToUnknownIndex, resourceID, index);
}

std::string ResourceIconLookup::Tag(int index) { return "<sprite=" + std::to_string(index) + ">"; }

std::string ResourceIconLookup::GetIconTag(int resourceID) {
  // Needs no initial value, since Find writes index on a hit and on a miss.
  int index;
  return TryGetIconIndex(resourceID, index) ? Tag(index) : std::string();
}

std::string ResourceIconLookup::GetUnknownIconTag(int resourceID) {
  int index;
  return TryGetUnknownIconIndex(resourceID, index) ? Tag(index) : std::string();
}

}  // namespace Dunmarrow::Upgrades
