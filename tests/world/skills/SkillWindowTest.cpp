/*
 * Checks the skills window against a real controller: experience goes into the controller, and the
 * window's texts, markers and milestone rows are read back. Saved levels are put into the root's
 * save data before Open, which makes the controller first and the window second. Expected numbers
 * follow the default curve, where level L costs 10 x L^1.5: 10, 28.28, 51.96, 80 and so on. A
 * second fixture draws the window offscreen with the game's own content and samples a pixel of the
 * result.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/draw/Renderer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiRenderer.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/references/MilestoneEntryUIReferences.h"
#include "foundation/ui/references/SkillUIReferences.h"
#include "world/skills/SkillControllerSettings.h"
#include "world/ui/MilestoneBonusUI.h"
#include "world/ui/SkillUIManager.h"
#include "SkillTestFixture.h"

using Dunmarrow::Skills::MilestoneBonusUI;
using Dunmarrow::Skills::Skill;
using Dunmarrow::Skills::SkillController;
using Dunmarrow::Skills::SkillUIManager;
using Harrowick::SaveData::StaticReferences;
using References::UI::MilestoneEntryUIReferences;
using References::UI::SkillUIReferences;
using nlohmann::json;

namespace {

// The nested pairs become one JSON object. A chance of 0.05 appears as 5% in the row's
// description.
json Milestone(int level, const std::string& id, float chance) {
  return {{"levelRequirement", level}, {"bonusID", id}, {"type", "InstantTask"}, {"chance", chance}};
}

// Four skills with the default curve; Mining has three milestones.
class SkillWindow : public skills_test::SkillFixture {
 protected:
  void SetUp() override {
    SkillFixture::SetUp();
    WriteSkill("Woodcutting");
    WriteSkill("Mining", json::array({Milestone(2, "m2", 0.05f), Milestone(3, "m3", 0.1f), Milestone(6, "m6", 0.2f)}));
    // A single milestone still needs json::array, so that the file holds a list of one object and
    // not the bare object.
    WriteSkill("Fishing", json::array({Milestone(2, "f2", 0.5f)}));
    WriteSkill("Farming");
    // Lookups start after the last file is written, because each Write makes the database forget
    // what it has read. The order here sets the indices used below: 0 Woodcutting, 1 Mining, 2
    // Fishing, 3 Farming.
    for (const char* n : {"Woodcutting", "Mining", "Fishing", "Farming"}) skills.push_back(FindSkill(n));
    canvas = engine::ui::UiFactory::CreateCanvas("Canvas");
    // With input reading off, the window is driven by the clicks and pointer calls the tests make
    // themselves.
    engine::ui::EventSystem::EnsureExists()->readInput = false;
    root = MakeRoot();
  }
  // Without a controller the member stays null, so such a test must not add experience through it.
  SkillUIManager* Open(bool withController = true) {
    if (withController) controller = MakeController(skills);
    return window = SkillUIManager::Create(canvas->gameObject(), skills);
  }
  SkillUIReferences* Cell(int i) const { return window->skillSelectors[static_cast<size_t>(i)].get(); }
  std::string CellLevel(int i) const { return Cell(i)->levelText->text(); }
  bool Marked(int i) const { return Cell(i)->highlightImage->gameObject()->activeSelf(); }
  // The live milestone rows, top to bottom.
  std::vector<engine::GameObject*> Rows() const {
    std::vector<engine::GameObject*> out;
    // Rows that are hidden or already being destroyed can still be among the children, so both
    // kinds are skipped.
    for (engine::GameObject* row : window->bonusUI->entryParent->children())
      if (row->activeSelf() && !row->isDestroying()) out.push_back(row);
    return out;
  }
  static float RowAlpha(engine::GameObject* row) { return row->GetComponent<engine::ui::Image>()->color().a; }

  std::vector<const Skill*> skills;
  engine::ui::Canvas* canvas = nullptr;
  Harrowick::Oracle* root = nullptr;
  SkillController* controller = nullptr;
  SkillUIManager* window = nullptr;
};

TEST_F(SkillWindow, DetailShowsLevelAndExperienceOfTheSelectedSkill) {
  (*root->saveData.SkillData)["Mining"] = Record(3, 20);
  Open();
  window->SelectSkill(1);
  EXPECT_EQ(window->skillTitle->text(), "Mining");
  EXPECT_EQ(window->levelText->text(), "Mining | Lvl 3");
  // The goal is 10 x 3^1.5 = 51.96, shown rounded as 52, while the bar below uses the unrounded
  // value.
  EXPECT_EQ(window->experienceText->text(), "20 / 52");
  EXPECT_NEAR(window->experienceBar->fillAmount(), 20.0f / 51.9615f, 1e-3);
  EXPECT_EQ(CellLevel(1), "Lvl: 3");
  EXPECT_EQ(CellLevel(0), "Lvl: 1");

  controller->AddExperience(skills[1], 1234.5f);  // several levels at once, in thousands
  // 20 + 1234.5 = 1254.5. Paying for levels 3 to 9 takes 51.96, 80, 111.80, 146.97, 185.20, 226.27
  // and 270, which leaves 182.3 at level 10, whose goal is 316.2.
  EXPECT_EQ(window->levelText->text(), "Mining | Lvl 10");
  EXPECT_EQ(window->experienceText->text(), "182 / 316");
}

TEST_F(SkillWindow, FirstSkillIsSelectedAndSelectionClampsToTheSelectors) {
  Open();
  EXPECT_EQ(window->selectedIndex, 0);
  EXPECT_TRUE(Cell(0)->selectionImage->enabled());
  // Pairs of requested and resulting index: 7 is past the last cell and becomes 3, -2 becomes 0,
  // and 2 is kept.
  const std::pair<int, int> cases[] = {{7, 3}, {-2, 0}, {2, 2}};
  for (auto [asked, got] : cases) {
    window->SelectSkill(asked);
    EXPECT_EQ(window->selectedIndex, got) << asked;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(i)->selectionImage->enabled(), i == got) << asked << " cell " << i;
    EXPECT_EQ(window->CurrentSkill(), skills[static_cast<size_t>(got)]);
  }
  window->DeselectSkill();
  EXPECT_EQ(window->CurrentSkill(), nullptr);
  EXPECT_EQ(window->levelText->text(), "Fishing | Lvl 1");  // the texts stay
}

TEST_F(SkillWindow, ClickingASelectorSelectsIt) {
  Open();
  // The click goes through the event system to the button, so this covers the button's wiring as
  // well as SelectSkill.
  ASSERT_TRUE(engine::ui::EventSystem::Click(Cell(2)->selectButton->gameObject()));
  EXPECT_EQ(window->selectedIndex, 2);
  EXPECT_EQ(window->skillTitle->text(), "Fishing");
}

TEST_F(SkillWindow, LevelUpOfAnotherSkillMarksItsSelectorUntilThePointerTouchesIt) {
  Open();
  // Level 1 costs exactly 10, so reaching the cost is enough to level up; it need not be exceeded.
  controller->AddExperience(skills[1], 10);
  EXPECT_TRUE(Marked(1));
  EXPECT_EQ(CellLevel(1), "Lvl: 2");
  controller->AddExperience(skills[0], 10);  // the selected one gets no marker
  EXPECT_FALSE(Marked(0));

  engine::ui::PointerEventData pointer;
  Cell(1)->OnPointerEnter(pointer);
  EXPECT_FALSE(Marked(1));

  // Selecting the skill is the second way to clear a marker, besides the pointer entering its
  // cell.
  controller->AddExperience(skills[2], 10);
  ASSERT_TRUE(Marked(2));
  window->SelectSkill(2);
  EXPECT_FALSE(Marked(2));
}

TEST_F(SkillWindow, WithLevelTextsOffEverySelectorIsBlankAlsoAfterALevelUp) {
  Open();
  // The switch is flipped while the window is open, so the cells must react to the change itself
  // and not just read it when they are built.
  StaticReferences::SetShowLevelText(false);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CellLevel(i), "") << i;
  controller->AddExperience(skills[3], 100);
  EXPECT_EQ(CellLevel(3), "");
  StaticReferences::SetShowLevelText(true);
  // The level gained while texts were off shows now: 100 - 10 - 28.28 - 51.96 = 9.76, which is
  // short of the 80 that level 4 costs.
  EXPECT_EQ(CellLevel(3), "Lvl: 4");
}

TEST_F(SkillWindow, MilestoneRowsShowLevelDescriptionAndLockState) {
  (*root->saveData.SkillData)["Mining"] = Record(3, 0);
  Open();
  window->SelectSkill(1);
  Frames(1);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  auto* first = rows[0]->GetComponent<MilestoneEntryUIReferences>();
  EXPECT_EQ(first->levelText->text(), "Lv 2");
  EXPECT_EQ(first->descriptionText->text(), "Provides a 5% chance to instantly complete mining tasks.");
  // The saved record lists no milestone ids, yet the rows for levels 2 and 3 are at full alpha at
  // level 3; the row for level 6 stays faded.
  EXPECT_FLOAT_EQ(RowAlpha(rows[0]), 1);
  EXPECT_FLOAT_EQ(RowAlpha(rows[1]), 1);
  EXPECT_FLOAT_EQ(RowAlpha(rows[2]), MilestoneBonusUI::LockedAlpha);

  window->SelectSkill(0);
  Frames(1);
  EXPECT_TRUE(Rows().empty());  // Woodcutting has none
}

TEST_F(SkillWindow, AMilestoneUnlockedElsewhereShowsOnceItsSkillIsSelected) {
  Open();
  window->SelectSkill(1);
  Frames(1);
  const auto before = Rows();
  controller->AddExperience(skills[2], 10);  // Fishing reaches level 2 and unlocks f2
  // The vectors hold row pointers, so equality means the very same objects are still there in the
  // same order.
  EXPECT_EQ(Rows(), before);                 // the Mining list is not rebuilt
  window->SelectSkill(2);
  Frames(1);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_FLOAT_EQ(RowAlpha(Rows()[0]), 1);
}

TEST_F(SkillWindow, WithoutAControllerEverySelectorIsLevelOneAndEveryMilestoneFaded) {
  Open(false);
  window->SelectSkill(1);
  Frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CellLevel(i), "Lvl: 1");
  // The cells fall back to level 1, but the detail text stays empty when there is no controller to
  // ask.
  EXPECT_EQ(window->levelText->text(), "");
  for (engine::GameObject* row : Rows()) EXPECT_FLOAT_EQ(RowAlpha(row), MilestoneBonusUI::LockedAlpha);
}

TEST_F(SkillWindow, HiddenWindowCatchesUpWhenShownAndAfterALoad) {
  Open();
  window->SelectSkill(1);
  window->gameObject()->SetActive(false);
  // 10 pays for level 1 and 28.3 just covers the 28.28 of level 2, so Mining lands on level 3
  // while the window is inactive.
  controller->AddExperience(skills[1], 10 + 28.3f);
  window->gameObject()->SetActive(true);
  EXPECT_EQ(window->selectedIndex, 1);
  EXPECT_EQ(window->levelText->text(), "Mining | Lvl 3");
  EXPECT_EQ(CellLevel(1), "Lvl: 3");

  (*root->saveData.SkillData)["Fishing"] = Record(5, 0);
  // Changing the save data alone is not enough; this event announces the load, and the cell is
  // checked two frames later.
  Harrowick::EventHandler::LoadData();
  Frames(2);
  EXPECT_EQ(CellLevel(2), "Lvl: 5");
}

// The window with the game's own skills, drawn offscreen to a PNG to look at.
class SkillWindowRender : public skills_test::SkillFixture {
 protected:
  void SetUp() override {
    engine::ui::Screen::ClearOverrides();
    // When this fails, gtest skips the test body but still calls TearDown.
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(1920, 1080));
    SkillFixture::SetUp();
    // Replaces the temporary content folder that the base SetUp has just set, so this must come
    // after it.
    engine::ContentDatabase::SetRoot({});
  }
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    SkillFixture::TearDown();
  }
};

TEST_F(SkillWindowRender, TheSkillsWindow) {
  auto* canvas = engine::ui::UiFactory::CreateCanvas("Canvas");
  engine::ui::EventSystem::EnsureExists()->readInput = false;
  Harrowick::Oracle* root = MakeRoot();
  (*root->saveData.SkillData)["Mining"] = Record(17, 20);
  (*root->saveData.SkillData)["Woodcutting"] = Record(6, 12);
  (*root->saveData.SkillData)["Combat"] = Record(3, 0);
  SkillController* controller = SkillController::Create();
  // Later lines index skills and selectors up to 3, so the counts are asserted before anything is
  // indexed.
  ASSERT_EQ(controller->skills.size(), 6u);
  SkillUIManager* window = SkillUIManager::Create(canvas->gameObject());
  ASSERT_EQ(window->skillSelectors.size(), 6u);
  window->SelectSkill(1);
  controller->AddExperience(controller->skills[3], 40);  // Farming levels up: its marker shows
  Frames(2);

  engine::Renderer2D& r = engine::Renderer2D::Instance();
  r.BeginFrame();
  // This background colour is what the pixel check at the end compares against, so the two must
  // change together.
  r.Clear({0.23f, 0.36f, 0.27f, 1});
  engine::ui::UiRenderer::DrawCanvases(r);
  const std::filesystem::path png = std::filesystem::temp_directory_path() / "dm_skills_window.png";
  EXPECT_TRUE(r.SavePng(png.string()));
  EXPECT_EQ(window->levelText->text(), "Mining | Lvl 17");
  EXPECT_TRUE(window->skillSelectors[3]->highlightImage->gameObject()->activeSelf());
  // The window's wooden rim is drawn where its rectangle is.
  engine::Rect w = window->GetComponent<engine::ui::RectTransform>()->worldRect();
  // Samples the horizontal middle, six pixels in from the rectangle's y edge, where the rim should
  // be.
  engine::Color c = r.ReadPixel(static_cast<int>(w.x + w.w / 2), static_cast<int>(w.y + 6));
  // Fails only if red and green both lie within 0.02 of the background, which would mean nothing
  // was drawn there. The image path is printed to help find the picture.
  EXPECT_FALSE(std::abs(c.g - 0.36f) < 0.02f && std::abs(c.r - 0.23f) < 0.02f) << png;
}

}  // namespace
