/*
 * Turns a typed console line into a call on the game's state and reports the outcome as text.
 * Execute separates the command name from the rest, finds it in the table from All, checks the
 * lock, shapes the arguments and runs the handler, and failures travel as exceptions that it turns
 * into output. Most handlers that change progress edit the save through EditAndReload, so the live
 * objects are rebuilt from it, while a few act on the running game directly. Each of those
 * handlers also checks the lock itself, which covers calls that don't come through Execute.
 */
#include "online/console/ConsoleCommands.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/AssetCache.h"
#include "world/skills/Skill.h"
#include "online/console/ConsoleAuth.h"
#include "online/console/DMLogger.h"
#include "quests/QuestManager.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/sceneobjects/NpcObjectStateController.h"
#include "world/services/IRunLoop.h"
#include "world/services/StatUpgrade.h"

namespace Dunmarrow {

namespace {

using Data = Harrowick::SaveData::GameData;
using Harrowick::Utilities::AssetCache;

constexpr const char* kWitch = "Witch1";
constexpr const char* kMildred = "Mildred";

// Points into the live oracle's save, or is null when there is no oracle, so callers test it and
// fetch it afresh for each command.
Data* Save() { return Harrowick::Oracle::oracle ? &Harrowick::Oracle::oracle->saveData : nullptr; }

// Every data owner first copies its live state into the save, so an edit that reloads keeps
// what was gained since the last autosave; then the edit, then every owner rebuilds from it.
void EditAndReload(const std::function<void(Data&)>& edit) {
  Data* d = Save();
  if (!d) return;
  try {
    Harrowick::EventHandler::OnSaveData.RaiseAsBegun();
  } catch (const std::exception& e) {
    // A failing save listener doesn't stop the edit; the reload then works from whatever the save
    // held by that point.
    engine::Log::Error("SaveData before a console edit failed: {}", e.what());
  }
  // If the edit throws, the reload below is skipped and the exception goes on to the caller.
  edit(*d);
  Harrowick::EventHandler::LoadData();
}

void UpdateNpcObjects() {
  if (auto* npcs = NPC::NpcObjectStateController::Instance()) npcs->UpdateObjectStates();
}

// Matches the exact name, case included, and skips null assets. With duplicate names the first in
// cache order wins; null means no match, which callers treat as nothing to do.
template <typename T>
T* FirstNamed(const std::string& name, const std::string& folder = "") {
  for (T* t : AssetCache::GetAll<T>(folder))
    if (t && t->name == name) return t;
  return nullptr;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  // For "  help " the first kept index is 2 and the last is 5, so the length is 5 - 2 + 1 = 4. The
  // last search can't fail, because a kept character was already found.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The first word and what follows it, as typed.
std::pair<std::string, std::string> Head(const std::string& line) {
  const std::string t = Trim(line);
  const auto end = t.find_first_of(" \t");
  if (end == std::string::npos) return {t, ""};
  // "add-resource  Iron Ore 5" gives "add-resource" and "Iron Ore 5"; spacing inside the remainder
  // is left alone, which matters for passwords.
  return {t.substr(0, end), Trim(t.substr(end))};
}

std::string Usage(const ConsoleCommands::Command& c) {
  std::string u = "Use: " + c.name;
  for (const auto& a : c.arguments) u += " <" + a + ">";
  return u;
}

DMLogCategory Category(const std::string& text) {
  if (auto c = ParseDMLogCategory(text)) return *c;
  std::string names;
  for (DMLogCategory c : kAllDMLogCategories) names += std::string(names.empty() ? "" : ", ") + DMLogCategoryName(c);
  throw std::runtime_error("Unknown log category: " + text + ". The categories are " + names + ".");
}

std::string Help() {
  std::string out = "Commands:";
  for (const auto& c : ConsoleCommands::All()) {
    std::string use = c.name;
    for (const auto& a : c.arguments) use += " <" + a + ">";
    out += "\n  " + use + "  " + c.description;
  }
  return out;
}

}  // namespace

const std::vector<ConsoleCommands::Command>& ConsoleCommands::All() {
  using Args = const std::vector<std::string>&;
  // Built once and not changed afterwards, so the pointers Find returns stay valid. Handlers index
  // their arguments without checking, relying on Execute to compare the count with the names
  // listed here. The login entry has to run while locked, or nothing could ever unlock the
  // console.
  static const std::vector<Command> all = {
      {"help", "List the commands", {}, [](Args, std::string& line) { line = Help(); }, false},
      {"login", "Authenticate to unlock developer commands", {"password"},
       [](Args a, std::string& line) { ConsoleAuth::Login(a[0], line); }, false, true},
      {"logout", "Lock developer commands", {}, [](Args, std::string& line) { ConsoleAuth::Logout(line); }, false},
      {"add-resource", "Add an amount of a resource by name", {"resourceName", "amount"},
       [](Args a, std::string&) { AddResource(a[0], ParseAmount(a[1])); }, true, true},
      {"set-all-resources", "Set all resources to the specified amount", {"amount"},
       [](Args a, std::string&) { SetAllResources(ParseAmount(a[0])); }},
      {"set-stat-level", "Set the level of a stat upgrade", {"upgradeName", "level"},
       [](Args a, std::string&) { SetStatLevel(a[0], ParseLevel(a[1])); }, true, true},
      {"set-skill-level", "Set the level of a skill", {"skillName", "level"},
       [](Args a, std::string&) { SetSkillLevel(a[0], ParseLevel(a[1])); }, true, true},
      {"unlock-witch", "Unlock the witch NPC", {}, [](Args, std::string&) { UnlockWitch(); }},
      {"complete-mildred", "Complete the Mildred quest", {}, [](Args, std::string&) { CompleteMildredQuest(); }},
      {"wipe-quests", "Clear all quest progress", {}, [](Args, std::string&) { WipeQuests(); }},
      {"wipe-resources", "Remove all stored resources", {}, [](Args, std::string&) { WipeResources(); }},
      {"wipe-upgrades", "Reset all upgrade levels", {}, [](Args, std::string&) { WipeUpgrades(); }},
      {"wipe-skills", "Reset all skill progress", {}, [](Args, std::string&) { WipeSkills(); }},
      {"wipe-npc", "Reset NPC tasks and generation data", {}, [](Args, std::string&) { WipeNpc(); }},
      {"wipe-disciples", "Clear all disciple generation data", {}, [](Args, std::string&) { WipeDisciples(); }},
      {"wipe-achievements", "Clear all Steam achievements for the current user", {},
       [](Args, std::string& line) { line = WipeAchievements(); }},
      {"abandon-run", "Abandon the current run and return to town", {}, [](Args, std::string&) { AbandonRun(); }},
      {"enable-log", "Enable logging for a category", {"category"},
       [](Args a, std::string&) { DMLogger::EnableLogCategory(Category(a[0])); }},
      {"disable-log", "Disable logging for a category", {"category"},
       [](Args a, std::string&) { DMLogger::DisableLogCategory(Category(a[0])); }},
      {"list-log-categories", "Lists currently enabled log categories", {},
       [](Args, std::string& line) { line = DMLogger::DescribeEnabled(); }},
  };
  return all;
}

const ConsoleCommands::Command* ConsoleCommands::Find(const std::string& name) {
  for (const auto& c : All())
    if (c.name == name) return &c;
  return nullptr;
}

// Splits on whitespace outside double quotes and drops the quotes themselves, so "Iron Ore" in
// quotes followed by 5 gives two words. There is no escape for a quote, and an unclosed one runs
// to the end of the line.
std::vector<std::string> ConsoleCommands::Split(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // `any` records that a word has begun even if it has no characters, so a pair of empty quotes
  // yields an empty argument while repeated spaces yield none.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// Gives the text that may be shown for a typed line. The mask has a fixed width, so it doesn't
// reveal the password's length, and a bare "login" is shown without one.
std::string ConsoleCommands::Echo(const std::string& line) {
  auto [name, rest] = Head(line);
  std::string lower = name;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which plain char can hold for non-ASCII bytes.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A mistyped "Login" hides its password too.
  if (lower == "login") return rest.empty() ? name : name + " ********";
  return Trim(line);
}

ConsoleCommands::Result ConsoleCommands::Execute(const std::string& line) {
  Result r;
  try {
    auto [name, rest] = Head(line);
    if (name.empty()) return r;
    const Command* c = Find(name);
    if (!c) throw std::runtime_error("Unknown command: " + name + ". Type help for the list.");
    // Checked before the arguments, so a locked console answers with the lock message rather than
    // the usage text.
    if (c->locked) ConsoleAuth::EnsureAuthenticated();
    std::vector<std::string> args;
    if (c->name == "login") {
      // The password is taken as typed, quotes and all.
      if (!rest.empty()) args.push_back(rest);
    } else {
      args = Split(rest);
      const size_t want = c->arguments.size();
      // Lets a name with spaces go unquoted by folding surplus words into the first argument.
      // "Iron Ore 5" splits into three words where two are wanted, so extra is 1, args[0] becomes
      // "Iron Ore" and the word at index 1 is erased, leaving "5" second. Words are rejoined with
      // single spaces, so a name with wider gaps needs quotes.
      if (c->nameFirst && args.size() > want) {
        const size_t extra = args.size() - want;
        for (size_t i = 1; i <= extra; ++i) args[0] += " " + args[i];
        args.erase(args.begin() + 1, args.begin() + 1 + static_cast<long>(extra));
      }
    }
    // After the folding above, this still catches too few arguments, and too many for commands
    // that don't fold.
    if (args.size() != c->arguments.size()) throw std::runtime_error(Usage(*c));
    c->run(args, r.output);
  } catch (const std::exception& e) {
    r.ok = false;
    // Text a handler set before throwing is kept above the error; a wrong password therefore shows
    // both of Login's messages.
    if (!r.output.empty()) r.output += "\n";
    r.output += e.what();
  }
  return r;
}

void ConsoleCommands::AddResource(const std::string& resourceName, double amount) {
  ConsoleAuth::EnsureAuthenticated();
  auto* inventory = Upgrades::ResourceManager::Instance();
  if (!inventory) return;
  // An unknown resource name changes nothing and reports no error.
  if (Upgrades::Resource* r = FirstNamed<Upgrades::Resource>(resourceName))
    inventory->Add(r, amount, false, true, true);
}

void ConsoleCommands::SetAllResources(double amount) {
  ConsoleAuth::EnsureAuthenticated();
  EditAndReload([amount](Data& d) {
    // Built from the resource assets instead of the old map, so saved entries without a matching
    // asset disappear. The old map must stay in place until the loop ends, since BestPerMinute is
    // carried over from it.
    std::map<std::string, Data::Opt<Data::ResourceEntry>> fresh;
    for (const Upgrades::Resource* r : AssetCache::GetAll<Upgrades::Resource>()) {
      if (!r) continue;
      Data::ResourceEntry e;
      e.Earned = true;
      e.Amount = amount;
      e.Tier = 0;
      if (d.Resources)
        if (auto it = d.Resources->find(r->name); it != d.Resources->end() && it->second)
          e.BestPerMinute = it->second->BestPerMinute;
      fresh[r->name] = e;
    }
    d.Resources = std::move(fresh);
  });
}

void ConsoleCommands::SetStatLevel(const std::string& upgradeName, int level) {
  ConsoleAuth::EnsureAuthenticated();
  // Unknown names stop here, before any saving or reloading, so a typo can't leave a stray key in
  // the save.
  if (!FirstNamed<Upgrades::StatUpgrade>(upgradeName)) return;
  EditAndReload([&](Data& d) {
    if (!d.UpgradeLevels) d.UpgradeLevels.emplace();
    (*d.UpgradeLevels)[upgradeName] = level;
  });
}

void ConsoleCommands::SetSkillLevel(const std::string& skillName, int level) {
  ConsoleAuth::EnsureAuthenticated();
  if (!FirstNamed<Skills::Skill>(skillName)) return;
  EditAndReload([&](Data& d) {
    if (!d.SkillData) d.SkillData.emplace();
    auto& record = (*d.SkillData)[skillName];
    // Indexing the map creates an empty optional for a skill without a record, so it must be
    // filled before the fields are set.
    if (!record) record.emplace();
    record->Level = level;
    // Progress towards the previous level is dropped, so the skill starts the new level from zero.
    record->CurrentXP = 0;
  });
}

// Changes the save in place without a reload, so the quest manager and the NPC objects are told
// directly. The save is updated first, so whatever they read from it already counts the witch as
// met.
void ConsoleCommands::UnlockWitch() {
  ConsoleAuth::EnsureAuthenticated();
  Data* d = Save();
  if (!d) return;
  if (!d->CompletedNpcTasks) d->CompletedNpcTasks.emplace();
  d->CompletedNpcTasks->insert(std::string(kWitch));
  if (auto* quests = Quests::QuestManager::Instance()) quests->OnNpcMet(kWitch);
  UpdateNpcObjects();
}

void ConsoleCommands::CompleteMildredQuest() {
  ConsoleAuth::EnsureAuthenticated();
  Data* d = Save();
  if (!d) return;
  if (!d->Quests) d->Quests.emplace();
  auto& record = (*d->Quests)[kMildred];
  if (!record) record.emplace();
  // Set before the hand-in event, so listeners that look at the save find the quest completed.
  record->Completed = true;
  Harrowick::EventHandler::QuestHandin(std::string(kMildred));
  UpdateNpcObjects();
}

void ConsoleCommands::WipeQuests() {
  ConsoleAuth::EnsureAuthenticated();
  // emplace() leaves a present but empty container, not an absent one; the other wipes do the
  // same.
  EditAndReload([](Data& d) { d.Quests.emplace(); });
}

void ConsoleCommands::WipeResources() {
  ConsoleAuth::EnsureAuthenticated();
  EditAndReload([](Data& d) {
    d.Resources.emplace();
    d.ResourceStats.emplace();
  });
}

void ConsoleCommands::WipeUpgrades() {
  ConsoleAuth::EnsureAuthenticated();
  EditAndReload([](Data& d) { d.UpgradeLevels.emplace(); });
}

void ConsoleCommands::WipeSkills() {
  ConsoleAuth::EnsureAuthenticated();
  EditAndReload([](Data& d) { d.SkillData.emplace(); });
}

void ConsoleCommands::WipeNpc() {
  ConsoleAuth::EnsureAuthenticated();
  // EditAndReload would return quietly without a save, but the NPC update after it would still
  // run, hence this separate check.
  if (!Save()) return;
  EditAndReload([](Data& d) {
    d.CompletedNpcTasks.emplace();
    d.Disciples.emplace();
  });
  UpdateNpcObjects();
}

void ConsoleCommands::WipeDisciples() {
  ConsoleAuth::EnsureAuthenticated();
  EditAndReload([](Data& d) {
    d.Disciples.emplace();
    d.DisciplePercent = 0.1f;
  });
}

std::string ConsoleCommands::WipeAchievements() {
  ConsoleAuth::EnsureAuthenticated();
  return "Steamworks is disabled on this platform.";
}

void ConsoleCommands::AbandonRun() {
  ConsoleAuth::EnsureAuthenticated();
  if (auto* run = Services::IRunLoop::Instance()) run->AbandonRun();
}

// Accepts what std::stod reads, including forms such as "1e3", but only if it uses the whole text:
// "12abc" stops after 2 of 5 characters and is refused. "inf" and "nan" do parse, so the finite
// check has to reject them.
double ConsoleCommands::ParseAmount(const std::string& text) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    throw std::runtime_error("Not a number: " + text);
  }
  if (used != text.size() || !std::isfinite(v)) throw std::runtime_error("Not a number: " + text);
  if (v < 0 || v > MaxAmount) throw std::runtime_error("An amount must be from 0 to 1e300.");
  return v;
}

int ConsoleCommands::ParseLevel(const std::string& text) {
  const std::string range = "A level must be a whole number from 0 to 1000000.";
  size_t used = 0;
  long long v = 0;
  try {
    // Parsed as long long so that a value too big for int, such as 5000000000, still gets the
    // range message. "3.5" stops after one of three characters and is refused as not whole.
    v = std::stoll(text, &used);
  } catch (const std::out_of_range&) {
    throw std::runtime_error(range);
  } catch (const std::exception&) {
    throw std::runtime_error("Not a whole number: " + text);
  }
  if (used != text.size()) throw std::runtime_error("Not a whole number: " + text);
  if (v < 0 || v > MaxLevel) throw std::runtime_error(range);
  // The range check above is what keeps this narrowing from changing the value.
  return static_cast<int>(v);
}

}  // namespace Dunmarrow
