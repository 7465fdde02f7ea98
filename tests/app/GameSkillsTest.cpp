// Skills in the whole game: the skill controller is the content's, its progress outlives closing
// the game, and the skills window shows what was kept.
#include "GameFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/ui/references/SkillUIReferences.h"
#include "actors/hero/HeroController.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "world/fx/DiceRoller.h"
#include "world/ui/SkillUIManager.h"

using namespace app_test;
using Dunmarrow::Skills::Skill;
using Dunmarrow::Skills::SkillController;
using Dunmarrow::Skills::SkillUIManager;
using engine::ui::UiQuery;

namespace {

// Gives null when the content has no skill of that name. The pointer belongs to the content as
// currently loaded, so it is fetched anew after a restart.
const Skill* SkillNamed(const char* name) { return engine::ContentDatabase::FindByName<Skill>(name); }

// Gives null unless exactly one skills window exists, so a missing window and a duplicate both
// fail the caller's check.
SkillUIManager* SkillsWindow() {
  auto all = engine::Runtime::Current().FindObjectsOfType<SkillUIManager>(true);
  return all.size() == 1 ? all[0] : nullptr;
}

}  // namespace

TEST_F(GameFixture, TheGamesSkillControllerKnowsEverySkillOfTheContent) {
  Boot();
  SkillController* skills = SkillController::Instance();
  ASSERT_NE(skills, nullptr);
  // Pointers are compared, not names: the controller must hold the content's own skill object,
  // since a copy with equal values would not match.
  EXPECT_EQ(skills->CombatSkill(), SkillNamed("Combat"));
  for (const char* name : {"Woodcutting", "Mining", "Fishing", "Farming", "Looting", "Combat"}) {
    // Checked first, so that a skill missing from the content is reported by name and the search
    // below never looks for null.
    ASSERT_NE(SkillNamed(name), nullptr) << name;
    EXPECT_NE(std::find(skills->skills.begin(), skills->skills.end(), SkillNamed(name)), skills->skills.end()) << name;
  }
}

TEST_F(GameFixture, ASkillsLevelTaskSpeedAndWindowTextSurviveClosingTheGame) {
  Boot();
  SkillController* skills = SkillController::Instance();
  ASSERT_NE(skills, nullptr);
  skills->AddExperience(SkillNamed("Mining"), 400);
  // Level, experience and speed are copied out as plain numbers, because the controller they come
  // from does not outlive the restart.
  const int level = skills->GetProgress(SkillNamed("Mining"))->Level;
  const float xp = skills->GetProgress(SkillNamed("Mining"))->CurrentXP;
  const float speed = skills->GetTaskSpeedMultiplier(SkillNamed("Mining"));
  // These two guard the comparisons after the restart: with a trained level and a raised speed, a
  // game that came back with untrained values could not pass them.
  ASSERT_GT(level, 3);
  ASSERT_GT(speed, 1.0f);

  Restart();
  // Restart resets the runtime and boots again on the same data folder, so the controller and the
  // skill are both asked for again.
  skills = SkillController::Instance();
  ASSERT_NE(skills, nullptr);
  const Skill* mining = SkillNamed("Mining");
  ASSERT_NE(skills->GetProgress(mining), nullptr);
  EXPECT_EQ(skills->GetProgress(mining)->Level, level);
  EXPECT_FLOAT_EQ(skills->GetProgress(mining)->CurrentXP, xp);
  EXPECT_FLOAT_EQ(skills->GetTaskSpeedMultiplier(mining), speed);

  // The window shows the kept level on the skill's selector and in its details.
  ASSERT_TRUE(UiQuery::ClickButton("Skills"));
  Seconds(0.5);
  SkillUIManager* window = SkillsWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->gameObject()->activeInHierarchy());
  // The window's skills and its selectors are parallel lists: the skill's position in the first
  // picks its cell in the second. The index is checked against the selectors too, as the two lists
  // could differ in length.
  const auto at = std::find(window->skills.begin(), window->skills.end(), mining);
  ASSERT_NE(at, window->skills.end());
  const auto index = static_cast<size_t>(at - window->skills.begin());
  ASSERT_LT(index, window->skillSelectors.size());
  auto* cell = window->skillSelectors[index].get();
  ASSERT_TRUE(cell && cell->levelText);
  // The two texts are worded differently: level 5 reads "Lvl: 5" on the cell, and the skill's name
  // followed by " | Lvl 5" in the details once the skill is selected.
  EXPECT_EQ(cell->levelText->text(), "Lvl: " + std::to_string(level));
  window->SelectSkill(static_cast<int>(index));
  ASSERT_TRUE(window->levelText);
  EXPECT_EQ(window->levelText->text(), mining->skillName + " | Lvl " + std::to_string(level));
}

TEST_F(GameFixture, TheRunsHeroTrainsTheCombatSkillAndCarriesTheDie) {
  Boot();
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Dunmarrow::Hero::HeroController* hero = gm()->RunHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->combatSkill, SkillNamed("Combat"));
  // The die is on the hero from the start, even though he cannot use it yet, as the last check
  // shows.
  ASSERT_TRUE(hero->diceRoller);
  EXPECT_FALSE(hero->diceRoller->faces.empty());
  EXPECT_NE(hero->diceRoller->faces[0], nullptr);
  EXPECT_FALSE(hero->DiceUnlocked());  // its quest is not done in a new game
}
