#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Dunmarrow {

// The developer console's commands: one line in, the console's text out. Every command but
// "login", "logout" and "help" needs the lock open. The save-editing commands change the current
// save in place and, where they say so, make every data owner rebuild from it; none writes a
// file (the next autosave does).
class ConsoleCommands {
 public:
  struct Result {
    bool ok = true;
    std::string output;
  };
  // Runs a command with its arguments; `line` receives what it writes to the console, and a
  // failure is thrown.
  using Run = std::function<void(const std::vector<std::string>& args, std::string& line)>;
  struct Command {
    std::string name, description;
    std::vector<std::string> arguments;
    Run run;
    bool locked = true;      // needs the developer login
    bool nameFirst = false;  // the first argument is a name that may hold spaces
  };

  static const std::vector<Command>& All();
  static const Command* Find(const std::string& name);
  // Runs "name arg ...". Arguments are split on spaces; "double quotes" keep spaces inside one,
  // and when a command's first argument is a name, the extra words before the last arguments
  // join it ("add-resource Oak Log 5").
  static Result Execute(const std::string& line);
  // The line as the console may show and keep it: "login" without its password.
  static std::string Echo(const std::string& line);
  // Splits a typed line into words ("quoted words" stay together).
  static std::vector<std::string> Split(const std::string& line);

  static void AddResource(const std::string& resourceName, double amount);
  static void SetAllResources(double amount);
  static void SetStatLevel(const std::string& upgradeName, int level);
  static void SetSkillLevel(const std::string& skillName, int level);
  static void UnlockWitch();
  static void CompleteMildredQuest();
  static void WipeQuests();
  static void WipeResources();
  static void WipeUpgrades();
  static void WipeSkills();
  static void WipeNpc();
  static void WipeDisciples();
  // The console line; the phone platform's achievements cannot be cleared from the game.
  static std::string WipeAchievements();
  static void AbandonRun();

  // Numbers typed at the console: finite and in range, so no "inf" or "nan" reaches the save.
  // An amount is from 0 to MaxAmount, a level a whole number from 0 to MaxLevel.
  static constexpr double MaxAmount = 1e300;
  static constexpr int MaxLevel = 1000000;
  static double ParseAmount(const std::string& text);
  static int ParseLevel(const std::string& text);
};

}  // namespace Dunmarrow
