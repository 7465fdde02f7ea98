#pragma once
#include "engine/core/Component.h"

namespace engine {
struct Prefab;
}

namespace Dunmarrow::Skills {

class Skill;
class SkillController;

// The milestone list of the skills window: one row per milestone of a skill, in list order,
// with the level it needs and its description; rows of locked milestones are faded.
class MilestoneBonusUI : public engine::Component {
 public:
  static constexpr float LockedAlpha = 0.3f;
  static constexpr float LockedTextAlpha = 0.45f;

  // Container of the rows; the first vertical layout below this component when not set.
  engine::Ref<engine::GameObject> entryParent;
  // Row template carrying a MilestoneEntryUIReferences and an image.
  const engine::Prefab* entryPrefab = nullptr;
  // The first skill controller in the scene when not set.
  engine::Ref<SkillController> controller;

  void SetEntryParent(engine::GameObject* parent) { entryParent = parent; }
  void PopulateMilestones(const Skill* skill);

  void Awake() override;

 private:
  SkillController* Controller();
  engine::GameObject* ResolveEntryParent();
};

}  // namespace Dunmarrow::Skills
