/*
 * Registers the scene's current controller and answers skill queries with fixed values that ignore
 * their arguments.
 */
#include "hero/skills/SkillController.h"

namespace Dunmarrow::Skills {

void SkillController::Awake() {
  // A newer controller replaces an older one.
  instance_ = this;
  life_ = life();
}

void SkillController::OnDestroy() {
  // An older controller that is destroyed after being replaced must not clear the registration of
  // the newer one.
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
}

void SkillController::AddExperience(const Skill* skill, float xpAmount) {}

bool SkillController::RollForEffect(const Skill* skill, MilestoneType type) { return false; }

int SkillController::GetEffectMultiplier(const Skill* skill, MilestoneType type) { return 1; }

float SkillController::GetTaskSpeedMultiplier(const Skill* skill) const { return 1.0f; }

float SkillController::GetResourceGainMultiplier() const { return 1.0f; }

}  // namespace Dunmarrow::Skills
