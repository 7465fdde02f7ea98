#pragma once
#include <string>

#include "foundation/save/GameData.h"
#include "world/quests/QuestData.h"

namespace Dunmarrow::Quests {

// Goal texts of the pinned-quest tracker and the number format shared with the quest log.
class QuestTextFormatter {
 public:
  using QuestRecord = Harrowick::SaveData::GameData::QuestRecord;

  // One line per goal (Instant goals give none), each followed by a line break; the quest's
  // name first with includeTitleLine. Empty for no quest.
  static std::string BuildGoalText(const QuestData* data, const QuestRecord* rec, bool includeTitleLine);
  // Whole numbers with group separators for quests that ask for it, else the short format.
  static std::string FormatValue(const QuestData* data, double value);
  // The resource's inline icon (its locked icon until it is in the inventory), or its name and
  // ": " when it has no icon.
  static std::string ResourceLabel(const QuestData::Requirement& req);
  // The names of a cast goal's recipes joined by ", ".
  static std::string RecipeNames(const QuestData::Requirement& req);
};

}  // namespace Dunmarrow::Quests
