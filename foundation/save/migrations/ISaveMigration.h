#pragma once
#include <optional>
#include <string>

#include "foundation/save/GameData.h"

namespace Harrowick::SaveData::Migrations {

// A one-time correction of saves written by older versions.
class ISaveMigration {
 public:
  virtual ~ISaveMigration() = default;
  // The save schema this migration brings the save to; none for a version-based migration.
  virtual std::optional<int> TargetSchema() const = 0;
  // The game version it belongs to; blank means none.
  virtual std::string TargetVersion() const = 0;
  virtual std::string Id() const = 0;
  // Changes the save in place; may throw.
  virtual void Apply(GameData& data) = 0;
};

}  // namespace Harrowick::SaveData::Migrations
