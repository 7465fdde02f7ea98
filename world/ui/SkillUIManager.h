#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace References::UI {
class SkillUIReferences;
}

namespace Dunmarrow::Skills {

class MilestoneBonus;
class MilestoneBonusUI;
class Skill;
class SkillController;

// The skills window: a selector cell per skill with its level, the selected skill's name, level
// and experience bar, and its milestone list. A selector whose skill levels up while another is
// selected shows a marker until the pointer touches it or it is selected.
class SkillUIManager : public engine::Component {
 public:
  // The first skill controller in the scene when not set.
  engine::Ref<SkillController> controller;
  // Filled with every selector cell below the window (inactive ones too) when empty on creation.
  std::vector<engine::Ref<References::UI::SkillUIReferences>> skillSelectors;
  // Selector i shows skill i.
  std::vector<const Skill*> skills;
  engine::Ref<engine::ui::Text> skillTitle;
  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Text> experienceText;
  // A sliced image filled horizontally.
  engine::Ref<engine::ui::Image> experienceBar;
  engine::Ref<MilestoneBonusUI> bonusUI;
  int selectedIndex = -1;

  // The titled window with a selector per skill, the detail panel and the milestone list, under
  // `parent`. Without skills it takes those of the content's skill controller settings.
  static SkillUIManager* Create(engine::GameObject* parent, std::vector<const Skill*> skills = {}, bool shown = true);

  const Skill* CurrentSkill() const;
  void SelectSkill(int index);
  void DeselectSkill();
  void UpdateSelectedSkillUI();
  void UpdateSkillSelectorLevels();

  void OnExperienceGained(const Skill* skill, float current, float required);
  void OnLevelUp(const Skill* skill, int level);
  void OnMilestoneUnlocked(const Skill* skill, const MilestoneBonus& milestone);
  void OnShowLevelTextChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RefreshAfterLoad();
  SkillController* Controller();
  bool BonusUIShown() const;
  int LevelOf(const Skill* skill) const;
  void Unsubscribe();

  engine::Ref<SkillController> subscribed_;
  engine::EventToken xpToken_ = 0, levelToken_ = 0, milestoneToken_ = 0, showLevelToken_ = 0, loadToken_ = 0;
};

}  // namespace Dunmarrow::Skills
