#pragma once
#include "foundation/save/migrations/ISaveMigration.h"

namespace Harrowick::SaveData::Migrations {

// Rescales old move-speed affixes (stored as fractions) and re-rates every affix's quality.
class Migration_GearAffixQuality : public ISaveMigration {
 public:
  std::optional<int> TargetSchema() const override { return std::nullopt; }
  std::string TargetVersion() const override { return "1.2.17"; }
  std::string Id() const override { return "GearAffixQuality_v1_2_17"; }
  void Apply(GameData& data) override;
};

}  // namespace Harrowick::SaveData::Migrations
