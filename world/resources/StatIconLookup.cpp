/*
 * Finds the icon of a hero stat, arrow or sign and returns it as a sheet index, an inline tag or a
 * sprite. Every request is first reduced to a StatKey, by Map for a HeroStatMapping or by
 * TryResolveKeyFromName for text, and the key then picks the index from one table. Tags are
 * written by ResourceIconLookup, so both lookups share one format.
 */
#include "world/resources/StatIconLookup.h"

#include <map>
#include <string>

#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "world/resources/ResourceIconLookup.h"

namespace Dunmarrow::Upgrades {

namespace {

using Key = StatIconLookup::StatKey;

// The numbers are spelled out because the sheet's order differs from the enum's. Damage is the
// first key yet sits at 198, while UpArrow comes after the stats in the enum and sits at 192.
const std::map<Key, int>& statToIndex() {
  static const std::map<Key, int> m = {
      {Key::Damage, 198},  {Key::CritChance, 199}, {Key::AttackRate, 200},      {Key::Defense, 201},
      {Key::Health, 202},  {Key::Regen, 203},      {Key::MoveSpeed, 204},       {Key::UpArrow, 192},
      {Key::DownArrow, 193}, {Key::RightArrow, 194}, {Key::Minus, 195},        {Key::Plus, 196},
      {Key::DoubleRightArrow, 197},
  };
  return m;
}

// Several spellings may lead to one key. Entries must be lower case and without outer blanks,
// since the searched name is brought to that form first. Arrows and signs have no names here and
// are reached by StatKey only.
const std::map<std::string, Key, std::less<>>& names() {
  static const std::map<std::string, Key, std::less<>> m = {
      {"damage", Key::Damage},
      {"crit", Key::CritChance},
      {"crit chance", Key::CritChance},
      {"critical chance", Key::CritChance},
      {"attack speed", Key::AttackRate},
      {"attack rate", Key::AttackRate},
      {"defense", Key::Defense},
      {"defence", Key::Defense},
      {"armor", Key::Defense},
      {"armour", Key::Defense},
      {"health", Key::Health},
      {"max health", Key::Health},
      {"hp", Key::Health},
      {"hitpoints", Key::Health},
      {"regen", Key::Regen},
      {"regeneration", Key::Regen},
      {"move speed", Key::MoveSpeed},
      {"movement speed", Key::MoveSpeed},
      {"movement", Key::MoveSpeed},
  };
  return m;
}

// Plain comparisons don't depend on the locale and, unlike std::isspace, accept negative char
// values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

const engine::SpriteSheet* StatIconLookup::GetSpriteAsset() { return engine::Sprites::GetSheet(engine::Sprites::kIconSheet); }

StatIconLookup::StatKey StatIconLookup::Map(HeroStatMapping mapping) {
  switch (mapping) {
    case HeroStatMapping::Damage: return Key::Damage;
    case HeroStatMapping::AttackRate: return Key::AttackRate;
    case HeroStatMapping::Defense: return Key::Defense;
    case HeroStatMapping::MaxHealth: return Key::Health;
    case HeroStatMapping::HealthRegen: return Key::Regen;
    case HeroStatMapping::MoveSpeed: return Key::MoveSpeed;
    case HeroStatMapping::CritChance: return Key::CritChance;
  }
  // Reached only by a value outside the cases above, which then shows the Damage icon.
  return Key::Damage;
}

// Trims, lowers and then looks for an exact match, so " Crit Chance " becomes "crit chance" and
// gives CritChance. Blanks inside the name are kept, so two spaces between the words find nothing.
bool StatIconLookup::TryResolveKeyFromName(std::string_view name, StatKey& key) {
  key = Key::Damage;
  size_t b = 0, e = name.size();
  while (b < e && IsBlank(name[b])) ++b;
  while (e > b && IsBlank(name[e - 1])) --e;
  if (b == e) return false;
  std::string lower(name.substr(b, e - b));
  // Only A to Z are lowered; other bytes, such as those of accented letters, pass unchanged.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto it = names().find(lower);
  if (it == names().end()) return false;
  key = it->second;
  return true;
}

bool StatIconLookup::TryGetIconIndex(StatKey key, int& index) {
  auto it = statToIndex().find(key);
  index = it == statToIndex().end() ? 0 : it->second;
  return it != statToIndex().end();
}

bool StatIconLookup::TryGetIconIndex(HeroStatMapping mapping, int& index) { return TryGetIconIndex(Map(mapping), index); }

bool StatIconLookup::TryGetIconIndex(std::string_view name, int& index) {
  StatKey key;
  if (!TryResolveKeyFromName(name, key)) {
    // The keyed overload that normally writes index isn't reached on this path, so it is set here.
    index = 0;
    return false;
  }
  return TryGetIconIndex(key, index);
}

std::string StatIconLookup::GetIconTag(StatKey key) {
  int index;
  return TryGetIconIndex(key, index) ? ResourceIconLookup::Tag(index) : std::string();
}

std::string StatIconLookup::GetIconTag(HeroStatMapping mapping) { return GetIconTag(Map(mapping)); }

std::string StatIconLookup::GetIconTag(std::string_view name) {
  int index;
  return TryGetIconIndex(name, index) ? ResourceIconLookup::Tag(index) : std::string();
}

bool StatIconLookup::TryGetIcon(StatKey key, const engine::Sprite*& sprite) {
  // Cleared first so that every failing return leaves the caller with nullptr rather than an old
  // picture.
  sprite = nullptr;
  int index;
  if (!TryGetIconIndex(key, index)) return false;
  const engine::SpriteSheet* sheet = GetSpriteAsset();
  if (!sheet || index < 0) return false;
  sprite = sheet->At(index);
  // The sheet may have no picture at this index, which counts as a miss.
  return sprite != nullptr;
}

bool StatIconLookup::TryGetIcon(HeroStatMapping mapping, const engine::Sprite*& sprite) {
  return TryGetIcon(Map(mapping), sprite);
}

bool StatIconLookup::TryGetIcon(std::string_view name, const engine::Sprite*& sprite) {
  // An unknown name returns before the keyed overload could clear the pointer, hence the reset
  // here as well.
  sprite = nullptr;
  StatKey key;
  if (!TryResolveKeyFromName(name, key)) return false;
  return TryGetIcon(key, sprite);
}

}  // namespace Dunmarrow::Upgrades
