/*
 * Fills a quest definition from JSON and translates goal kinds between names, numbers and the
 * enum. Load chains its readers with &&, so the first failure stops the rest and its message stays
 * in `error`. Goals and rewards pass through ReadList, which hands each array element to the
 * reader for that kind of object.
 */
#include "world/quests/QuestData.h"

#include <array>

#include "engine/content/JsonFields.h"
#include "world/resources/Resource.h"

namespace Dunmarrow::Quests {

namespace {

using nlohmann::json;
using engine::JsonFields::ReadBool;
using engine::JsonFields::ReadInt;
using engine::JsonFields::ReadNumber;
using engine::JsonFields::ReadText;
using engine::JsonFields::ReadTextList;

// The position of a name is its enum value, because ParseType and TypeName cast between the two.
// Reordering the names without the enum would change the meaning of content.
constexpr std::array<const char*, 11> kTypeNames{
    "Resource", "Kill",    "DistanceRun",    "DistanceTravel",    "BuffCast",  "Instant",
    "Meet",     "CriticalStrike", "ResourcesGathered", "TasksCompleted", "CauldronMix"};

// Accepts a name or its number. A missing or null field succeeds and leaves `out` alone, which for
// a fresh Requirement means Resource; a failure also leaves it alone but sets `error`.
bool ReadType(const json& j, QuestData::RequirementType& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, "type");
  if (it == j.end() || it->is_null()) return true;
  if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    // Tested in 64 bits before the cast, so -1 or 11 is refused instead of becoming an enum value
    // without a name.
    if (v < 0 || v >= static_cast<int64_t>(kTypeNames.size())) {
      error = "the field \"type\" names no goal kind";
      return false;
    }
    out = static_cast<QuestData::RequirementType>(v);
    return true;
  }
  if (it->is_string()) {
    if (auto t = QuestData::ParseType(it->get<std::string>())) {
      out = *t;
      return true;
    }
    error = "the goal kind \"" + it->get<std::string>() + "\" is unknown";
    return false;
  }
  error = "the field \"type\" must name a goal kind";
  return false;
}

bool ReadRequirement(const json& j, QuestData::Requirement& r, std::string& error) {
  if (!j.is_object()) {
    error = "a goal must be an object";
    return false;
  }
  // Evaluated left to right: the first field that fails ends the chain, so `error` describes that
  // field and later ones are not read.
  return ReadType(j, r.type, error) && engine::ReadAssetRef(j, "resource", r.resource, error) &&
         ReadInt(j, "amount", r.amount, error) && engine::ReadAssetRefList(j, "enemies", r.enemies, error) &&
         ReadText(j, "killName", r.killName, error) && ReadText(j, "killIcon", r.killIcon, error) &&
         ReadText(j, "meetNpcId", r.meetNpcId, error) && ReadTextList(j, "buffs", r.buffs, error) &&
         ReadBool(j, "includeAutoCasts", r.includeAutoCasts, error) &&
         ReadText(j, "buffCastName", r.buffCastName, error) && ReadText(j, "buffCastIcon", r.buffCastIcon, error);
}

bool ReadReward(const json& j, QuestData::Reward& r, std::string& error) {
  if (!j.is_object()) {
    error = "a reward must be an object";
    return false;
  }
  return engine::ReadAssetRef(j, "resource", r.resource, error) && ReadInt(j, "amount", r.amount, error);
}

// Reads `key` as a list of objects with `read`; the failing element is named in the error.
template <typename T, typename Read>
bool ReadList(const json& j, const char* key, std::vector<T>& out, Read read, std::string& error) {
  // Cleared before the lookup, so loading again without the key gives an empty list rather than
  // the earlier entries.
  out.clear();
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = std::string("the field \"") + key + "\" must be a list";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    T item;
    if (!read((*it)[i], item, error)) {
      // Puts the position in front of the reader's own message: a faulty third goal is reported as
      // "requirements[2]: " plus that message.
      error = std::string(key) + "[" + std::to_string(i) + "]: " + error;
      // Drops the elements read before the faulty one, so a failed list is empty, not half filled.
      out.clear();
      return false;
    }
    out.push_back(std::move(item));
  }
  return true;
}

}  // namespace

// The match is exact and case-sensitive: "Kill" gives index 1, "kill" gives nullopt.
std::optional<QuestData::RequirementType> QuestData::ParseType(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i)
    if (name == kTypeNames[i]) return static_cast<RequirementType>(i);
  return std::nullopt;
}

const char* QuestData::TypeName(RequirementType type) {
  // A negative value turns into a huge size_t, so the one upper bound check below covers both
  // ends.
  const auto i = static_cast<size_t>(type);
  return i < kTypeNames.size() ? kTypeNames[i] : "Unknown";
}

bool QuestData::HasRequirement(RequirementType type) const {
  for (const Requirement& r : requirements)
    if (r.type == type) return true;
  return false;
}

// Fields read before a failing one keep their new values, so the object is complete only when this
// returns true.
bool QuestData::Load(const json& j, std::string& error) {
  return ReadText(j, "questId", questId, error) && ReadText(j, "questName", questName, error) &&
         ReadText(j, "description", description, error) &&
         ReadText(j, "rewardDescription", rewardDescription, error) && ReadText(j, "npcId", npcId, error) &&
         ReadBool(j, "autoPin", autoPin, error) && ReadBool(j, "useN0ForPinnedNumbers", useN0ForPinnedNumbers, error) &&
         engine::ReadAssetRefList(j, "requiredQuests", requiredQuests, error) &&
         ReadList(j, "requirements", requirements, ReadRequirement, error) &&
         ReadList(j, "rewards", rewards, ReadReward, error) && ReadInt(j, "unlockBuffSlots", unlockBuffSlots, error) &&
         ReadInt(j, "unlockAutoBuffSlots", unlockAutoBuffSlots, error) &&
         ReadNumber(j, "maxDistanceIncrease", maxDistanceIncrease, error) &&
         ReadNumber(j, "disciplePercentReward", disciplePercentReward, error) &&
         ReadBool(j, "unlocksBuff", unlocksBuff, error) && ReadBool(j, "upgradesBuff", upgradesBuff, error);
}

}  // namespace Dunmarrow::Quests
