#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Asset.h"

namespace engine {
class Sprite;
}

namespace Dunmarrow::Upgrades {

// One kind of material the player gathers, spends or converts (content type "Resource",
// folder "Resource Items"). Identified everywhere, the save included, by its asset name.
class Resource : public engine::Asset {
 public:
  // The cauldron group of a resource; stored as its name or its number.
  enum class CauldronCategory : int32_t { Auto = 0, Farming, Fishing, Mining, Woodcutting, Looting, Combat };

  int32_t resourceID = 0;
  std::string icon;         // sprite id "<sheet>:<sprite>", may be empty
  std::string UnknownIcon;  // shown while the resource is locked
  double baseValue = 1;
  double valueMultiplier = 1;
  bool DisableAlterWisp = false;
  CauldronCategory cauldronCategory = CauldronCategory::Auto;

  // Live lifetime totals; filled from the save on load and written back on save.
  double totalReceived = 0;
  double totalSpent = 0;

  bool Load(const nlohmann::json& j, std::string& error) override;

  // The pictures, or nullptr when unset or missing.
  const engine::Sprite* IconSprite() const;
  const engine::Sprite* UnknownIconSprite() const;

  static const char* CategoryName(CauldronCategory c);
  static std::optional<CauldronCategory> ParseCategory(std::string_view name);
};

}  // namespace Dunmarrow::Upgrades
