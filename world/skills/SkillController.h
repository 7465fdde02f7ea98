#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "world/skills/MilestoneType.h"

namespace Dunmarrow::Upgrades {
class StatUpgrade;
}

namespace Dunmarrow::Skills {

class MilestoneBonus;
class Skill;
class SkillControllerSettings;

// The one owner of skill progress: grants experience, raises levels along each skill's curve,
// unlocks milestones and answers every question about their effects. Progress lives in the
// save's SkillData (by skill asset name). Instance() is null while no controller lives in the
// scene, and every caller treats that as neutral: factor 1, multiplier 1, no effect.
class SkillController : public engine::Component {
 public:
  // Progress of one skill: the level, the experience inside it and the unlocked milestone ids.
  class SkillProgress {
   public:
    int Level = 1;
    float CurrentXP = 0;
    // Unlocked bonusIDs in the order they were unlocked (or stored).
    std::vector<std::string> Milestones;

    bool HasMilestone(const std::string& bonusID) const;
    // False when the id was already there.
    bool AddMilestone(const std::string& bonusID);
  };

  // Most levels one grant may raise; the rest follows with the next grant (keeps a huge grant
  // from stalling a frame).
  static constexpr int kMaxLevelsPerGrant = 1000;

  static SkillController* Instance() { return life_.expired() ? nullptr : instance_; }

  // A controller under `parent` with the skills and combat skill of the settings (by default the
  // content asset "SkillController"); loaded from the save at once.
  static SkillController* Create(engine::GameObject* parent = nullptr, const SkillControllerSettings* settings = nullptr);

  // Set before the controller wakes: the skills loaded from the save and the skill of fighting.
  const Skill* combatSkill = nullptr;
  std::vector<const Skill*> skills;

  engine::Event<const Skill*, float, float> OnExperienceGained;  // skill, current, needed to leave the level
  engine::Event<const Skill*, int> OnLevelUp;                    // once per level gained
  engine::Event<const Skill*, const MilestoneBonus&> OnMilestoneUnlocked;

  ~SkillController() override;
  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void OnDestroy() override;

  const Skill* CombatSkill() const { return combatSkill; }

  void AddExperience(const Skill* skill, float xpAmount);
  // Null for a missing skill or one without progress.
  const SkillProgress* GetProgress(const Skill* skill) const;
  bool IsMilestoneUnlocked(const Skill* skill, const MilestoneBonus* milestone) const;
  bool IsMilestoneUnlocked(const Skill* skill, const MilestoneBonus& milestone) const {
    return IsMilestoneUnlocked(skill, &milestone);
  }
  // One roll for a chance-based bonus.
  bool RollForEffect(const Skill* skill, MilestoneType type);
  // The stacking multiplier of a type, at least 1.
  int GetEffectMultiplier(const Skill* skill, MilestoneType type);
  // Sums of the unlocked StatIncrease milestones of every skill for this stat: flat, and percent
  // as a fraction.
  float GetFlatStatBonus(const Upgrades::StatUpgrade* upgrade) const;
  float GetPercentStatBonus(const Upgrades::StatUpgrade* upgrade) const;
  // 1 + taskSpeedPerLevel x level; 1 for a missing skill or one without progress.
  float GetTaskSpeedMultiplier(const Skill* skill) const;
  // The same on the combat skill.
  float GetResourceGainMultiplier() const;
  // Unlocks, in list order, what the level allows and announces each.
  void CheckMilestones(const Skill* skill, SkillProgress& prog);

  // The skill's unlocked milestones in unlock order (each id taken by its first milestone),
  // optionally of one type only.
  std::vector<const MilestoneBonus*> UnlockedMilestones(const Skill* skill,
                                                        std::optional<MilestoneType> type = std::nullopt) const;
  // After a completed task that gave experience, or a kill with the combat skill: each unlocked
  // SpawnWisp milestone of the skill summons when a uniform draw is at most its chance.
  void SummonMilestoneWisps(const Skill* skill);

  // The save cycle (also run on creation and on the hub's load, save and reset).
  void LoadProgress();
  void SaveProgress() const;
  void ResetProgress();

 private:
  // The skill's progress, made on first use: from its stored record if the save keeps one
  // (an unlisted skill), else level 1 with no experience.
  SkillProgress& ProgressFor(const Skill* skill);
  void Unsubscribe();

  std::map<const Skill*, SkillProgress> progress_;
  engine::EventToken saveToken_ = 0, loadToken_ = 0, resetToken_ = 0;
  inline static SkillController* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Skills
