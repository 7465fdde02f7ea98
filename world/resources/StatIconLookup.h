#pragma once
#include <string>
#include <string_view>

#include "world/resources/HeroStatMapping.h"

namespace engine {
class Sprite;
class SpriteSheet;
}

namespace Dunmarrow::Upgrades {

// Inline icon tags of hero stats and of the arrow and sign pictures in the shared icon sheet.
// Keys resolve by StatKey, by HeroStatMapping or by a stat's name (trimmed, any letter case).
class StatIconLookup {
 public:
  enum class StatKey {
    Damage = 0,
    CritChance,
    AttackRate,
    Defense,
    Health,
    Regen,
    MoveSpeed,
    UpArrow,
    DownArrow,
    RightArrow,
    Minus,
    Plus,
    DoubleRightArrow,
  };
  using HeroStatMapping = Hero::HeroStatMapping;

  static const engine::SpriteSheet* GetSpriteAsset();
  static const engine::SpriteSheet* SpriteAsset() { return GetSpriteAsset(); }

  static StatKey Map(HeroStatMapping mapping);
  // Fails for an empty or blank name and for names the table lacks; key is then Damage.
  static bool TryResolveKeyFromName(std::string_view name, StatKey& key);

  static bool TryGetIconIndex(StatKey key, int& index);
  static bool TryGetIconIndex(HeroStatMapping mapping, int& index);
  static bool TryGetIconIndex(std::string_view name, int& index);

  // "<sprite=N>", or "" when there is no picture.
  static std::string GetIconTag(StatKey key);
  static std::string GetIconTag(HeroStatMapping mapping);
  static std::string GetIconTag(std::string_view name);

  // The single picture (for image controls); false when the sheet or the picture is missing.
  static bool TryGetIcon(StatKey key, const engine::Sprite*& sprite);
  static bool TryGetIcon(HeroStatMapping mapping, const engine::Sprite*& sprite);
  static bool TryGetIcon(std::string_view name, const engine::Sprite*& sprite);
};

}  // namespace Dunmarrow::Upgrades
