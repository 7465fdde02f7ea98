#pragma once
#include <string>

namespace Dunmarrow {

// Object templates of the fight, built in code and registered with the current world:
//   "HeroBolt"   the hero's shot (homes in, sword hit sound, "HitSpark" on impact)
//   "HitSpark"   the short-lived hit effect
//   "Reaper"     the reaper, its strike animation from the content "Combat/Reaper"
//   "Gravestone" the marker left where the hero fell
// The hero's stats name "HeroBolt" as projectilePrefab; the run manager takes the reaper and
// the gravestone from here.
class CombatTemplates {
 public:
  static constexpr const char* HeroBolt = "HeroBolt";
  static constexpr const char* HitSpark = "HitSpark";
  static constexpr const char* Reaper = "Reaper";
  static constexpr const char* Gravestone = "Gravestone";

  // Registers the four templates unless the current world already has them.
  static void RegisterAll();
};

}  // namespace Dunmarrow
