#pragma once
#include "foundation/save/migrations/ISaveMigration.h"

namespace Harrowick::SaveData::Migrations {

// Caps cauldron card counts and hands the excess to cards with room, then to the infinity cards.
class Migration_CauldronOverflowRedistribution : public ISaveMigration {
 public:
  std::optional<int> TargetSchema() const override { return std::nullopt; }
  std::string TargetVersion() const override { return "1.2.17"; }
  std::string Id() const override { return "CauldronOverflowRedistribution"; }
  void Apply(GameData& data) override;
};

}  // namespace Harrowick::SaveData::Migrations
