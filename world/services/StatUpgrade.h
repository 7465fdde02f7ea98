#pragma once
#include <string>

#include "engine/content/Asset.h"

namespace Dunmarrow::Upgrades {

// A hero stat definition (content type "StatUpgrade", folder "Upgrades"), identified by its
// asset name ("Damage", "Attack Rate", "Defense", "Health", "Move Speed", "Regeneration").
class StatUpgrade : public engine::Asset {
 public:
  float baseValue = 0;
  float statIncreasePerLevel = 0;

  // Both numbers must be finite.
  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Upgrades
