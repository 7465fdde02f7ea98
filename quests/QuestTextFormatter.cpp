/*
 * Writes quest goals as rich text and, in parallel, as small comparable values that tell whether
 * that text would differ. BuildGoalText and ShownGoals walk the same requirements, skip Instant
 * goals and read each count through QuestManager::GoalCurrent. FormatValue and ShownValue form the
 * matching pair for a single number. A change to one side of a pair needs the same change on the
 * other, or a row could keep stale text.
 */
#include "quests/QuestTextFormatter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentDatabase.h"
#include "engine/core/NumberFormat.h"
#include "foundation/text/CalcUtils.h"
#include "progression/buffs/BuffRecipe.h"
#include "quests/QuestManager.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/ResourceManager.h"

namespace Dunmarrow::Quests {

using Type = QuestData::RequirementType;

std::string QuestTextFormatter::FormatValue(const QuestData* data, double value) {
  if (data && data->useN0ForPinnedNumbers) return engine::NumberFormat::N(value, 0);
  return Harrowick::Utilities::CalcUtils::FormatNumber(value, true, 400.0f, false, 0.5f);
}

QuestTextFormatter::ValueShown QuestTextFormatter::ShownValue(const QuestData* data, double value) {
  ValueShown shown;
  if (data && data->useN0ForPinnedNumbers) {
    // The grouped whole number is the value rounded half to even, as the text is printed.
    shown.grouped = true;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. Counts of 2.6 and 3.4 both
    // become 3, so they compare equal and cause no rewrite.
    shown.number.value = std::nearbyint(value);
    return shown;
  }
  shown.number = Harrowick::Utilities::CalcUtils::ShownNumber(value, true);
  return shown;
}

QuestTextFormatter::GoalShown QuestTextFormatter::ShownGoal(const QuestData* data, const QuestData::Requirement& req,
                                                            double current) {
  GoalShown shown;
  // An amount below 1 means there is no target: the count is shown uncapped and `target` keeps its
  // default. Otherwise the count stops at the amount, so with a target of 10, going from 10 to 12
  // leaves the result equal.
  if (req.amount < 1) {
    shown.current = ShownValue(data, current);
  } else {
    shown.current = ShownValue(data, std::min(current, static_cast<double>(req.amount)));
    shown.target = ShownValue(data, req.amount);
  }
  // The label's icon depends on the unlock state, so the state is part of the comparison:
  // unlocking a resource changes the text even when the count stays the same.
  if (req.type == Type::Resource)
    if (const Upgrades::Resource* res = req.resource.get())
      if (auto* inv = Upgrades::ResourceManager::Instance()) shown.unlocked = inv->IsUnlocked(res);
  return shown;
}

std::vector<QuestTextFormatter::GoalShown> QuestTextFormatter::ShownGoals(const QuestData* data,
                                                                          const QuestRecord* rec) {
  std::vector<GoalShown> out;
  if (!data) return out;
  for (const QuestData::Requirement& req : data->requirements) {
    if (req.type == Type::Instant) continue;
    // No live instance is passed, so kill and cast counts come from the save record here, as they
    // do in BuildGoalText.
    out.push_back(ShownGoal(data, req, QuestManager::GoalCurrent(req, rec, nullptr)));
  }
  return out;
}

std::string QuestTextFormatter::ResourceLabel(const QuestData::Requirement& req) {
  const Upgrades::Resource* res = req.resource.get();
  std::string tag;
  if (res) {
    auto* inv = Upgrades::ResourceManager::Instance();
    // Without an inventory the resource counts as locked. An empty tag, or no resource at all,
    // falls through to the name below.
    tag = inv && inv->IsUnlocked(res) ? Upgrades::ResourceIconLookup::GetIconTag(res->resourceID)
                                      : Upgrades::ResourceIconLookup::GetUnknownIconTag(res->resourceID);
  }
  if (!tag.empty()) return tag;
  return req.resource.name() + ": ";
}

std::string QuestTextFormatter::RecipeNames(const QuestData::Requirement& req) {
  std::string out;
  for (const std::string& name : req.buffs) {
    if (name.empty()) continue;
    if (!out.empty()) out += ", ";
    // A name that matches no recipe is written as it stands, so the goal still lists it.
    const auto* recipe = engine::ContentDatabase::FindByName<Buffs::BuffRecipe>(name);
    out += recipe ? recipe->GetDisplayName() : name;
  }
  return out;
}

std::string QuestTextFormatter::BuildGoalText(const QuestData* data, const QuestRecord* rec, bool includeTitleLine) {
  if (!data) return {};
  std::string out;
  if (includeTitleLine) out += data->questName + "\n";
  for (const QuestData::Requirement& req : data->requirements) {
    if (req.type == Type::Instant) continue;
    const double current = QuestManager::GoalCurrent(req, rec, nullptr);
    std::string values;
    // The same cap as in ShownGoal: a count of 12 against an amount of 10 reads "10 / 10", while
    // an amount below 1 prints the count alone.
    if (req.amount < 1)
      values = FormatValue(data, current);
    else
      values = FormatValue(data, std::min(current, static_cast<double>(req.amount))) + " / " +
               FormatValue(data, req.amount);
    std::string line;
    switch (req.type) {
      case Type::Resource:
        line = "<size=90%>" + ResourceLabel(req) + values + "</size>";
        break;
      case Type::Kill:
        // The written name wins over the enemy list. With a name of "Rats" and 3 of 10 kills the
        // line reads "Kill Rats: 3 / 10"; a goal that lists enemies but has no name shows only the
        // numbers.
        if (!req.killName.empty())
          line = "<size=80%>Kill " + req.killName + ": " + values + "</size>";
        else if (req.enemies.empty())
          line = "<size=80%>Kill enemies: " + values + "</size>";
        else
          line = "<size=80%>" + values + "</size>";
        break;
      case Type::DistanceTravel:
        line = "<size=80%>Steps Taken: " + values + "</size>";
        break;
      case Type::BuffCast:
        // The verb tells the player whether automatic casts count. A written cast name replaces
        // the joined recipe names, and a goal without recipes shows only the numbers.
        if (!req.buffs.empty())
          line = std::string(req.includeAutoCasts ? "<size=80%>Cast " : "<size=80%>Manually cast ") +
                 (req.buffCastName.empty() ? RecipeNames(req) : req.buffCastName) + ": " + values + "</size>";
        else
          line = "<size=80%>" + values + "</size>";
        break;
      case Type::Meet:
        line = "<size=80%>Meet an NPC</size>";
        break;
      case Type::CriticalStrike:
        line = "<size=80%>Critical hits: " + values + "</size>";
        break;
      case Type::ResourcesGathered:
        line = "<size=80%>Gather resources: " + values + "</size>";
        break;
      case Type::TasksCompleted:
        line = "<size=80%>Tasks completed: " + values + "</size>";
        break;
      case Type::CauldronMix:
        line = "<size=80%>Mix " + values + " Resources</size>";
        break;
      case Type::DistanceRun:
      default:
        line = "<size=80%>" + values + "</size>";
        break;
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace Dunmarrow::Quests
