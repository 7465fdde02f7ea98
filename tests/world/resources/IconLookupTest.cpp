/*
 * Pins the numbers that tie resources and hero stats to pictures on one shared icon sheet.
 * Resource pictures come in pairs, the normal one on an even index and the locked one right after
 * it, and end at 187; arrows, signs and stats use 192 to 204. Tags are built from the number
 * alone, whereas fetching a sprite also needs an installed sheet that is long enough.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/StatIconLookup.h"

using Dunmarrow::Hero::HeroStatMapping;
using Dunmarrow::Upgrades::ResourceIconLookup;
using Dunmarrow::Upgrades::StatIconLookup;
using Key = StatIconLookup::StatKey;

namespace {

// Valid ids run from 1 to 70. Index does not follow id, as id 9 has picture 0 and id 1 has picture
// 64, so the lookup cannot be replaced by arithmetic.
TEST(ResourceIconLookupTest, TagsByResourceId) {
  struct Case {
    int id;
    const char* tag;
    const char* locked;
  } cases[] = {
      {9, "<sprite=0>", "<sprite=1>"},    {1, "<sprite=64>", "<sprite=65>"}, {39, "<sprite=126>", "<sprite=127>"},
      {65, "<sprite=186>", "<sprite=187>"}, {70, "<sprite=96>", "<sprite=97>"}, {0, "", ""},
      {71, "", ""},                        {-1, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResourceIconLookup::GetIconTag(c.id), c.tag) << c.id;
    EXPECT_EQ(ResourceIconLookup::GetUnknownIconTag(c.id), c.locked) << c.id;
  }
  // Starting from 7 shows that a failed lookup overwrites the output with 0. Since 0 is also a
  // real picture, callers have to look at the return value.
  int index = 7;
  EXPECT_FALSE(ResourceIconLookup::TryGetIconIndex(71, index));
  EXPECT_EQ(index, 0);
  index = 7;
  EXPECT_FALSE(ResourceIconLookup::TryGetUnknownIconIndex(0, index));
  EXPECT_EQ(index, 0);
}

TEST(ResourceIconLookupTest, EveryResourceHasItsOwnEvenPictureBelow188) {
  std::set<int> seen;
  for (int id = 1; id <= 70; ++id) {
    int index = -1, locked = -1;
    ASSERT_TRUE(ResourceIconLookup::TryGetIconIndex(id, index)) << id;
    ASSERT_TRUE(ResourceIconLookup::TryGetUnknownIconIndex(id, locked)) << id;
    EXPECT_EQ(index % 2, 0) << id;
    EXPECT_EQ(locked, index + 1) << id;
    EXPECT_LE(index, 186) << id;
    // The insert reports false for an index seen before, which catches two resources sharing a
    // picture.
    EXPECT_TRUE(seen.insert(index).second) << "index " << index << " used twice";
  }
}

TEST(StatIconLookupTest, TagsByKeyAndByHeroStat) {
  struct Case {
    Key key;
    int index;
  } keys[] = {{Key::Damage, 198},  {Key::CritChance, 199}, {Key::AttackRate, 200}, {Key::Defense, 201},
              {Key::Health, 202},  {Key::Regen, 203},      {Key::MoveSpeed, 204},  {Key::UpArrow, 192},
              {Key::DownArrow, 193}, {Key::RightArrow, 194}, {Key::Minus, 195},    {Key::Plus, 196},
              {Key::DoubleRightArrow, 197}};
  for (const auto& c : keys) EXPECT_EQ(StatIconLookup::GetIconTag(c.key), "<sprite=" + std::to_string(c.index) + ">");

  struct Mapping {
    HeroStatMapping mapping;
    Key key;
  } mappings[] = {{HeroStatMapping::Damage, Key::Damage},       {HeroStatMapping::AttackRate, Key::AttackRate},
                  {HeroStatMapping::Defense, Key::Defense},     {HeroStatMapping::MaxHealth, Key::Health},
                  {HeroStatMapping::HealthRegen, Key::Regen},   {HeroStatMapping::MoveSpeed, Key::MoveSpeed},
                  {HeroStatMapping::CritChance, Key::CritChance}, {static_cast<HeroStatMapping>(42), Key::Damage},
                  {static_cast<HeroStatMapping>(-1), Key::Damage}};
  // Stat values outside the enum, such as 42 and -1, fall back to Damage. A key outside its enum
  // gets no such fallback and yields no tag.
  for (const auto& m : mappings) EXPECT_EQ(StatIconLookup::Map(m.mapping), m.key) << static_cast<int>(m.mapping);
  EXPECT_EQ(StatIconLookup::GetIconTag(HeroStatMapping::MaxHealth), "<sprite=202>");
  EXPECT_EQ(StatIconLookup::GetIconTag(static_cast<HeroStatMapping>(7)), "<sprite=198>");
  EXPECT_EQ(StatIconLookup::GetIconTag(static_cast<Key>(99)), "");
}

TEST(StatIconLookupTest, NamesResolveTrimmedInAnyCaseButWithExactInnerSpacing) {
  struct Case {
    const char* name;
    const char* tag;
  } cases[] = {
      {" Armour ", "<sprite=201>"},     {"armor class", ""},           {"", ""},
      {"   ", ""},                      {"\tHP\n", "<sprite=202>"},    {"CRIT CHANCE", "<sprite=199>"},
      {"crit  chance", ""},             {"critchance", ""},            {"Critical Chance", "<sprite=199>"},
      {"defence", "<sprite=201>"},      {"hitpoints", "<sprite=202>"}, {"Movement", "<sprite=204>"},
      {"regeneration", "<sprite=203>"}, {"Attack Speed", "<sprite=200>"}, {"up arrow", ""},
  };
  // Spaces, tabs and line ends are trimmed at both ends and case is ignored, but inner spacing
  // counts: "crit chance" resolves, while two spaces or none do not. Arrow keys cannot be reached
  // by name.
  for (const auto& c : cases) EXPECT_EQ(StatIconLookup::GetIconTag(std::string_view(c.name)), c.tag) << '"' << c.name << '"';

  // On failure the key becomes Damage, itself a valid key, so the return value is the one sign
  // that the name was unknown.
  Key key = Key::Plus;
  EXPECT_FALSE(StatIconLookup::TryResolveKeyFromName("armor class", key));
  EXPECT_EQ(key, Key::Damage);
  int index = 5;
  EXPECT_FALSE(StatIconLookup::TryGetIconIndex(std::string_view("nope"), index));
  EXPECT_EQ(index, 0);
}

// An icon sheet made in code with the sprites "0" .. "<count - 1>".
void InstallIconSheet(int count) {
  nlohmann::json sprites = nlohmann::json::object();
  for (int i = 0; i < count; ++i) sprites[std::to_string(i)] = {{"rows", {"x"}}};
  nlohmann::json j = {{"colors", {{"x", "#ffffff"}}}, {"sprites", sprites}};
  std::string error;
  auto sheet = engine::SpriteSheet::FromJson(engine::Sprites::kIconSheet, j, nullptr, error);
  // This assertion leaves only the helper, not the calling test, but it does mark that test as
  // failed.
  ASSERT_TRUE(sheet) << error;
  engine::Sprites::Add(std::shared_ptr<engine::SpriteSheet>(std::move(sheet)));
}

TEST(StatIconLookupTest, SinglePictureNeedsTheSheetToReachTheIndex) {
  const engine::Sprite* sprite = nullptr;
  // Indices start at 0, so 197 sprites end at index 196 and miss the arrow at 197 by one; the
  // sheet of 198 then takes the place of the first.
  InstallIconSheet(197);
  EXPECT_FALSE(StatIconLookup::TryGetIcon(Key::DoubleRightArrow, sprite));
  EXPECT_EQ(sprite, nullptr);
  InstallIconSheet(198);
  ASSERT_TRUE(StatIconLookup::TryGetIcon(Key::DoubleRightArrow, sprite));
  EXPECT_EQ(sprite, StatIconLookup::SpriteAsset()->At(197));
  EXPECT_FALSE(StatIconLookup::TryGetIcon(HeroStatMapping::Damage, sprite));  // 198 is beyond this sheet
  EXPECT_FALSE(StatIconLookup::TryGetIcon(std::string_view("nothing"), sprite));
  // The sprite registry is shared by the whole process, so the small sheet is removed to keep it
  // from later tests.
  engine::Sprites::Clear();
}

}  // namespace
