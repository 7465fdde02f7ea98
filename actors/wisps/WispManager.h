#pragma once
#include <vector>

#include "world/skills/WispType.h"

namespace Dunmarrow {
struct WispSpawnConfig;
}
namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow::Hero {

class WispController;

// Summons Wisps from the run manager's Wisp template at the main hero. Without the run
// manager, its template or a main hero nothing is summoned.
class WispManager {
 public:
  static WispController* SpawnWisp(const std::vector<const Skills::Skill*>& skills, float duration, WispType type);
  static WispController* SpawnWisp(const Skills::Skill* skill, float duration, WispType type);
  // max(1, count) Wisps of the config's kind and skills (fallbackSkills and kind All without
  // one, fallbackSkills when its list is empty); with applyLifetimeUpgrade the "Wisp Lifetime"
  // upgrade's total is added to the duration. Returns the ones made, in order.
  static std::vector<WispController*> SpawnWisps(const WispSpawnConfig* config, float baseDuration,
                                                 const std::vector<const Skills::Skill*>& fallbackSkills,
                                                 bool applyLifetimeUpgrade, int count);
  // Returns every Wisp, inactive ones included, to its pool.
  static void ReleaseAll();
  // Points the skill milestones' summons and the enemies' Wisp list here.
  static void InstallHooks();
};

}  // namespace Dunmarrow::Hero
