#include "online/console/ConsoleCommands.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "online/console/ConsoleAuth.h"

namespace Dunmarrow {

namespace {

using Data = Harrowick::SaveData::GameData;
using Edit = std::function<void(Data&)>;

// Runs `edit` on the current save, then makes every owner rebuild from it.
void EditSave(const Edit& edit) {
  auto* o = Harrowick::Oracle::oracle;
  if (!o) return;
  edit(o->saveData);
  Harrowick::EventHandler::LoadData();
}

const std::map<std::string, Edit>& Wipes() {
  static const std::map<std::string, Edit> wipes = {
      {"wipe-quests", [](Data& d) { d.Quests.emplace(); }},
      {"wipe-resources", [](Data& d) {
         d.Resources.emplace();
         d.ResourceStats.emplace();
       }},
      {"wipe-upgrades", [](Data& d) { d.UpgradeLevels.emplace(); }},
      {"wipe-skills", [](Data& d) { d.SkillData.emplace(); }},
      {"wipe-npc", [](Data& d) {
         d.CompletedNpcTasks.emplace();
         d.Disciples.emplace();
       }},
      {"wipe-disciples", [](Data& d) {
         d.Disciples.emplace();
         d.DisciplePercent = 0.1f;
       }},
  };
  return wipes;
}

}  // namespace

const std::vector<ConsoleCommands::Command>& ConsoleCommands::All() {
  static const std::vector<Command> all = {
      {"login", "Authenticate to unlock developer commands", {"password"}},
      {"logout", "Lock developer commands", {}},
      {"wipe-quests", "Clear all quest progress", {}},
      {"wipe-resources", "Remove all stored resources", {}},
      {"wipe-upgrades", "Reset all upgrade levels", {}},
      {"wipe-skills", "Reset all skill progress", {}},
      {"wipe-npc", "Reset NPC tasks and generation data", {}},
      {"wipe-disciples", "Clear all disciple generation data", {}},
      {"wipe-achievements", "Clear all Steam achievements for the current user", {}},
  };
  return all;
}

double ConsoleCommands::ParseAmount(const std::string& text) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    throw std::runtime_error("Not a number: " + text);
  }
  if (used != text.size() || !std::isfinite(v) || std::fabs(v) > 1e300) throw std::runtime_error("Not a number: " + text);
  return v;
}

int ConsoleCommands::ParseLevel(const std::string& text) {
  const double v = ParseAmount(text);
  if (v != std::floor(v) || v < 0 || v > 1000000) throw std::runtime_error("A level must be a whole number from 0 to 1000000.");
  return static_cast<int>(v);
}

ConsoleCommands::Result ConsoleCommands::Execute(const std::string& line) {
  std::istringstream in(line);
  std::string name;
  in >> name;
  std::vector<std::string> args;
  for (std::string a; in >> a;) args.push_back(a);
  Result r;
  try {
    if (name == "login") {
      if (args.size() != 1) throw std::runtime_error("Use: login <password>");
      ConsoleAuth::Login(args[0], r.output);
      return r;
    }
    if (name == "logout") {
      ConsoleAuth::Logout(r.output);
      return r;
    }
    bool known = name == "wipe-achievements" || Wipes().count(name);
    if (!known) throw std::runtime_error("Unknown command: " + name);
    ConsoleAuth::EnsureAuthenticated();
    if (name == "wipe-achievements") {
      r.output = "Steamworks is disabled on this platform.";
      return r;
    }
    EditSave(Wipes().at(name));
  } catch (const std::exception& e) {
    r.ok = false;
    if (!r.output.empty()) r.output += "\n";
    r.output += e.what();
  }
  return r;
}

}  // namespace Dunmarrow
