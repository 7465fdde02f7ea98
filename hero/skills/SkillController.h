#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "hero/skills/MilestoneType.h"

namespace Dunmarrow::Skills {

class Skill;

// The owner of all skill progress. Until skill progress is kept, every answer is neutral:
// factor 1, multiplier 1, no effect, and experience is accepted and dropped. Instance() is
// null while no controller lives in the scene, and every caller treats that as neutral too.
class SkillController : public engine::Component {
 public:
  static SkillController* Instance() { return life_.expired() ? nullptr : instance_; }

  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void OnDestroy() override;

  void AddExperience(const Skill* skill, float xpAmount);
  bool RollForEffect(const Skill* skill, MilestoneType type);
  // The stacking multiplier of a type, at least 1.
  int GetEffectMultiplier(const Skill* skill, MilestoneType type);
  float GetTaskSpeedMultiplier(const Skill* skill) const;
  float GetResourceGainMultiplier() const;

 private:
  inline static SkillController* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Skills
