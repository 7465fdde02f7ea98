#pragma once
// The content check: the shipped content folder loaded with every registered type.
// Add a type's registration to RegisterAllContentTypes (once per subsystem) and a test file
// beside ResourceContentTest.cpp that walks its assets with the helpers below.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/Sprites.h"
#include "progression/ProgressionContent.h"
#include "town/TownContent.h"
#include "gear/GearContent.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceDrop.h"

namespace content_check {

inline void RegisterAllContentTypes() {
  engine::Sprites::RegisterContentTypes();
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  Dunmarrow::Progression::RegisterContentTypes();
  Dunmarrow::Gear::GearContent::RegisterContentTypes();
  Dunmarrow::Town::TownContent::RegisterContentTypes();
}

class ContentCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllContentTypes();
    engine::ContentDatabase::SetRoot({});  // the game's own content folder
  }
};

// Every number a content file gives must be finite and within [lo, hi].
inline void ExpectInRange(double v, double lo, double hi, const std::string& where) {
  EXPECT_TRUE(std::isfinite(v) && v >= lo && v <= hi) << where << ": " << v << " is not in [" << lo << ", " << hi << "]";
}

// A sprite id must name an existing sprite; an empty id only where `optional`.
inline void ExpectSprite(const std::string& id, const std::string& where, bool optional = false) {
  if (id.empty()) {
    EXPECT_TRUE(optional) << where << ": no sprite given";
    return;
  }
  EXPECT_NE(engine::Sprites::Get(id), nullptr) << where << ": the sprite \"" << id << "\" does not exist";
}

// A reference must resolve to an asset of its type; an empty one only where `optional`.
template <typename T>
void ExpectRef(const engine::AssetRef<T>& ref, const std::string& where, bool optional = true) {
  if (ref.empty()) {
    EXPECT_TRUE(optional) << where << ": no reference given";
    return;
  }
  EXPECT_NE(ref.get(), nullptr) << where << ": \"" << ref.name() << "\" names no asset of its type";
}

// A drop table: resources and quests resolve, counts, weights, bands and chances make sense.
inline void ExpectDropTable(std::span<const Dunmarrow::Upgrades::ResourceDrop> drops, std::span<const float> chances,
                            const std::string& where) {
  for (size_t i = 0; i < drops.size(); ++i) {
    const auto& d = drops[i];
    std::string at = where + " drop " + std::to_string(i + 1);
    ExpectRef(d.resource, at + " resource", false);
    ExpectRef(d.requiredQuest, at + " requiredQuest");
    EXPECT_GE(d.dropRange.x, 0) << at << ": the least count is negative";
    EXPECT_GE(d.dropRange.y, d.dropRange.x) << at << ": the most is below the least";
    EXPECT_GE(d.dropRange.y, 1) << at << ": never drops anything";
    ExpectInRange(d.weight, 1e-6, 1e6, at + " weight");
    ExpectInRange(d.minX, -1e9, 1e9, at + " minX");
    EXPECT_TRUE(d.maxX >= d.minX) << at << ": maxX " << d.maxX << " is below minX " << d.minX;
  }
  for (size_t i = 0; i < chances.size(); ++i)
    ExpectInRange(chances[i], 0, 1, where + " additionalLootChances " + std::to_string(i + 1));
}

}  // namespace content_check
