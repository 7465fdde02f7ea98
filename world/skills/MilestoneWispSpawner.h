#pragma once
#include <functional>
#include <vector>

namespace Dunmarrow {
struct WispSpawnConfig;
}

namespace Dunmarrow::Skills {

class Skill;

// Where a SpawnWisp milestone that rolled its chance hands over its summons. The Wisps install
// the hook (their spawn operation); until then a summons is dropped, which is the neutral answer.
class MilestoneWispSpawner {
 public:
  // config: the milestone's own (null for none); fallbackSkills: the skill that rolled, alone.
  using SpawnFn = std::function<void(const WispSpawnConfig* config, float baseDuration,
                                     const std::vector<const Skill*>& fallbackSkills, bool applyLifetimeUpgrade,
                                     int count)>;

  static void SetHook(SpawnFn fn) { hook() = std::move(fn); }
  static void ClearHook() { hook() = nullptr; }
  static bool HasHook() { return static_cast<bool>(hook()); }
  // Calls the hook when one is set.
  static void Spawn(const WispSpawnConfig* config, float baseDuration, const std::vector<const Skill*>& fallbackSkills,
                    bool applyLifetimeUpgrade, int count);

 private:
  static SpawnFn& hook();
};

}  // namespace Dunmarrow::Skills
