/*
 * Forwards milestone summons to one shared callback, passing the arguments on unchanged.
 */
#include "world/skills/MilestoneWispSpawner.h"

namespace Dunmarrow::Skills {

// The local static is built on first use, so a hook can be set even during static initialization.
MilestoneWispSpawner::SpawnFn& MilestoneWispSpawner::hook() {
  static SpawnFn fn;
  return fn;
}

void MilestoneWispSpawner::Spawn(const WispSpawnConfig* config, float baseDuration,
                                 const std::vector<const Skill*>& fallbackSkills, bool applyLifetimeUpgrade,
                                 int count) {
  if (SpawnFn& fn = hook()) fn(config, baseDuration, fallbackSkills, applyLifetimeUpgrade, count);
}

}  // namespace Dunmarrow::Skills
