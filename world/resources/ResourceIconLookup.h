#pragma once
#include <string>

namespace engine {
class SpriteSheet;
}

namespace Dunmarrow::Upgrades {

// Inline icon tags of resources: "<sprite=N>" with N the picture of a resourceID in the shared
// icon sheet "Fonts/FloatingTextIcons". Each picture lies at an even index, its locked
// silhouette at the next odd one. Ids without a picture give false, 0 and the empty tag.
class ResourceIconLookup {
 public:
  static const engine::SpriteSheet* SpriteAsset();
  static bool TryGetIconIndex(int resourceID, int& index);
  static bool TryGetUnknownIconIndex(int resourceID, int& index);
  static std::string GetIconTag(int resourceID);
  static std::string GetUnknownIconTag(int resourceID);

  // The inline tag of any sprite index.
  static std::string Tag(int index);
};

}  // namespace Dunmarrow::Upgrades
