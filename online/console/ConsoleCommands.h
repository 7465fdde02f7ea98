#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Dunmarrow {

// The developer console's commands: one line in, the console's text out. Every command but
// "login" and "logout" needs the lock open. Failures come back as the line to show.
class ConsoleCommands {
 public:
  struct Result {
    bool ok = true;
    std::string output;
  };
  struct Command {
    std::string name, description;
    std::vector<std::string> arguments;
  };

  static const std::vector<Command>& All();
  // Runs "name arg ..." (arguments split on spaces). The "login" argument is never echoed.
  static Result Execute(const std::string& line);

  // Numbers typed at the console: finite and within the range a save can hold.
  static double ParseAmount(const std::string& text);
  static int ParseLevel(const std::string& text);
};

}  // namespace Dunmarrow
