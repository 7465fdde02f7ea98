/*
 * Answers the save code's questions about game content by scanning the content database's JSON
 * assets for a type name. ForEach does the scan and hands each asset's name and JSON to a
 * callback, where small helpers read single values and fall back to a default or an empty result
 * when one is missing or mistyped. Lists are built afresh on each call. Current chooses between
 * this database source and an installed replacement.
 */
#include "foundation/save/SaveContent.h"

#include <nlohmann/json.hpp>

#include <map>

#include "engine/content/ContentDatabase.h"

namespace Harrowick::SaveData {

namespace {

using engine::ContentDatabase;
using nlohmann::json;

// A function-local static, so the slot exists by its first use whatever the order of static
// initialisation.
std::shared_ptr<SaveContent>& installed() {
  static std::shared_ptr<SaveContent> s;
  return s;
}

// "Quests/First" gives "First"; a path without a slash is returned whole.
std::string Stem(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every readable file of the type under the folder, with its asset name, in path order.
template <class F>
void ForEach(const std::string& typeName, const std::string& folder, F&& fn) {
  for (const auto& path : ContentDatabase::FilePaths(folder)) {
    const json* j = ContentDatabase::Json(path);
    if (!j || !j->is_object()) continue;
    auto t = j->find("type");
    if (t == j->end() || !t->is_string() || t->get<std::string>() != typeName) continue;
    fn(Stem(path), *j);
  }
}

// Takes the first name whose value converts to T. A null or a value of the wrong type does not end
// the search but moves on to the next spelling, and `def` is returned when none is left.
template <class T>
T Field(const json& j, std::initializer_list<const char*> names, T def) {
  for (const char* n : names) {
    auto it = j.find(n);
    if (it == j.end() || it->is_null()) continue;
    try {
      return it->get<T>();
    } catch (...) {
    }
  }
  return def;
}

// A missing or non-array field gives nullopt, while an empty array gives an empty vector. Entries
// that are not numbers are dropped and later ones move up: [1, "x", 3] becomes {1, 3}.
std::optional<std::vector<int>> IntArray(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_array()) return std::nullopt;
  std::vector<int> out;
  for (auto& e : *it)
    if (e.is_number()) out.push_back(e.get<int>());
  return out;
}

// The position is the stat's number, so the order matters: 5 means MoveSpeed. HeroStat's bound of
// 7 must follow the length of this table.
const char* kHeroStats[] = {"Damage", "AttackRate", "Defense", "MaxHealth", "HealthRegen", "MoveSpeed", "CritChance"};

// A hero stat written as its name or as its number.
std::string HeroStat(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) return {};
  // A name is passed on as written, without a check against the table.
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) {
    int v = it->get<int>();
    if (v >= 0 && v < 7) return kHeroStats[v];
  }
  return {};
}

}  // namespace

int SaveContent::QuestCount() { return static_cast<int>(ContentDatabase::AssetNames("QuestData", "Quests").size()); }

int SaveContent::ResourceCount() { return static_cast<int>(ContentDatabase::AssetNames("Resource", "").size()); }

std::vector<SaveContent::ResourceInfo> SaveContent::Resources() {
  std::vector<ResourceInfo> out;
  ForEach("Resource", "", [&](const std::string& name, const json& j) {
    out.push_back({name, Field<bool>(j, {"DisableAlterWisp", "disableAlterWisp"}, false)});
  });
  return out;
}

std::vector<SaveContent::BuffRecipeInfo> SaveContent::BuffRecipes() {
  // Required quests are referenced by asset name; the gate compares their questId.
  std::map<std::string, std::string> questIds;
  // Quests are collected first so that recipes resolve whatever the file order. For a repeated
  // asset name, emplace keeps the first.
  ForEach("QuestData", "", [&](const std::string& name, const json& j) {
    questIds.emplace(name, Field<std::string>(j, {"questId"}, ""));
  });
  std::vector<BuffRecipeInfo> out;
  ForEach("BuffRecipe", "", [&](const std::string& name, const json& j) {
    BuffRecipeInfo b{name, false, {}};
    std::string quest = Field<std::string>(j, {"requiredQuest"}, "");
    if (!quest.empty()) {
      auto it = questIds.find(quest);
      if (it != questIds.end()) {
        // Set only when the named quest was found. A quest without a questId still sets it, with
        // an empty id.
        b.hasRequiredQuest = true;
        b.requiredQuestId = it->second;
      }
    }
    out.push_back(std::move(b));
  });
  return out;
}

std::optional<SaveContent::CauldronThresholds> SaveContent::Cauldron() {
  std::optional<CauldronThresholds> out;
  ForEach("CauldronConfig", "", [&](const std::string&, const json& j) {
    // ForEach cannot stop early, so later configurations are passed over here.
    if (out) return;
    out.emplace();
    out->resourceTierThresholds = IntArray(j, "resourceTierThresholds");
    out->buffTierThresholds = IntArray(j, "buffTierThresholds");
  });
  return out;
}

std::vector<std::string> SaveContent::InfinityStats() {
  std::vector<std::string> out;
  ForEach("InfinityCauldronStatSO", "Infinity", [&](const std::string&, const json& j) {
    std::string s = HeroStat(j, "stat");
    // Assets without a readable stat are left out; repeated stats are kept.
    if (!s.empty()) out.push_back(s);
  });
  return out;
}

std::vector<SaveContent::StatDef> SaveContent::StatDefs() {
  std::vector<StatDef> out;
  ForEach("StatDefSO", "", [&](const std::string& name, const json& j) {
    StatDef d;
    d.name = name;
    d.id = Field<std::string>(j, {"id"}, "");
    // Empty when the asset gives no usable hero stat.
    d.heroMapping = HeroStat(j, "heroMapping");
    d.isPercent = Field<bool>(j, {"isPercent"}, false);
    d.minRoll = Field<float>(j, {"minRoll"}, 0.0f);
    d.maxRoll = Field<float>(j, {"maxRoll"}, 0.0f);
    out.push_back(std::move(d));
  });
  return out;
}

std::vector<SaveContent::RarityDef> SaveContent::Rarities() {
  std::vector<RarityDef> out;
  ForEach("RaritySO", "", [&](const std::string& name, const json& j) {
    out.push_back({name, Field<float>(j, {"floorPercent"}, 0.0f)});
  });
  return out;
}

// A reference to an installed source should not be kept across Install, which releases this slot's
// share of the old one.
SaveContent& SaveContent::Current() {
  static SaveContent fromDatabase;
  auto& s = installed();
  return s ? *s : fromDatabase;
}

void SaveContent::Install(std::shared_ptr<SaveContent> source) { installed() = std::move(source); }

}  // namespace Harrowick::SaveData
