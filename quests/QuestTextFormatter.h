#pragma once
#include <string>
#include <vector>

#include "foundation/save/GameData.h"
#include "foundation/text/CalcUtils.h"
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

  // What FormatValue shows of a value: equal for two values that give the same text.
  struct ValueShown {
    bool grouped = false;
    Harrowick::Utilities::CalcUtils::Shown number;
    bool operator==(const ValueShown&) const = default;
  };
  static ValueShown ShownValue(const QuestData* data, double value);
  // What one goal's line shows: its count (as shown, not the raw count), its target and, for a
  // resource, whether its icon is unlocked. A goal text is rebuilt only when this changes.
  struct GoalShown {
    ValueShown current, target;
    bool unlocked = false;
    bool operator==(const GoalShown&) const = default;
  };
  static GoalShown ShownGoal(const QuestData* data, const QuestData::Requirement& req, double current);
  // The goals BuildGoalText writes, in its order.
  static std::vector<GoalShown> ShownGoals(const QuestData* data, const QuestRecord* rec);
  // The resource's inline icon (its locked icon until it is in the inventory), or its name and
  // ": " when it has no icon.
  static std::string ResourceLabel(const QuestData::Requirement& req);
  // The names of a cast goal's recipes joined by ", ".
  static std::string RecipeNames(const QuestData::Requirement& req);
};

}  // namespace Dunmarrow::Quests
