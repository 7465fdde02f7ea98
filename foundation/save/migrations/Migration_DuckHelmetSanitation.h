#pragma once
#include "foundation/save/migrations/ISaveMigration.h"

namespace Harrowick::SaveData::Migrations {

// Cleans a rarity-less helmet once: drops its move-speed affixes and caps attack rate at 1.2.
class Migration_DuckHelmetSanitation : public ISaveMigration {
 public:
  std::optional<int> TargetSchema() const override { return std::nullopt; }
  std::string TargetVersion() const override { return "1.2.12"; }
  std::string Id() const override { return "DuckHelmetSanitation"; }
  void Apply(GameData& data) override;
};

}  // namespace Harrowick::SaveData::Migrations
