/*
 * Builds a world with hand-written quests, starts the quest manager together with its log, and
 * checks what the log then shows. Each test writes its quests first and calls Start(true) after
 * that, then changes the world through the manager, the kill tracker or a row's own buttons. The
 * results are read from the section objects and the row components, not from the manager. A change
 * can replace rows, so tests look a row up again by quest id after one instead of keeping the
 * earlier pointer.
 */
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "engine/storage/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "quests/QuestEntryUI.h"
#include "quests/QuestRequirementUIReferences.h"
#include "world/ui/WikiUIToggle.h"

namespace quests_test {
namespace {

using Dunmarrow::Quests::QuestEntryUI;
using Dunmarrow::UI::WikiUIToggle;

class QuestLog : public QuestWorld {
 protected:
  // The quest names of a section's rows, top to bottom (rows about to go are skipped).
  static std::vector<std::string> RowsOf(WikiUIToggle* section) {
    // A missing section or row container gives an empty list, so the caller sees a list mismatch
    // instead of a crash.
    std::vector<std::string> out;
    if (!section || !section->questsParent) return out;
    for (engine::GameObject* child : section->questsParent->children())
      if (auto* row = child->GetComponent<QuestEntryUI>(); row && !child->isDestroying())
        out.push_back(row->nameText->text());
    return out;
  }
  static std::string Title(WikiUIToggle* section) {
    return section && section->categoryName ? section->categoryName->text() : "";
  }
  static bool Shown(WikiUIToggle* section) { return section && section->gameObject()->activeSelf(); }
  // Searches the log's entries and not a section, so a test need not know where the quest sits at
  // the moment. Rows being destroyed are skipped, because an old and a new row for one quest can
  // exist side by side. The result is null when no live row matches.
  QuestEntryUI* Row(const std::string& id) {
    for (auto& e : log->entries)
      if (QuestEntryUI* row = e.get(); row && row->Quest() && row->Quest()->questId == id && !row->gameObject()->isDestroying())
        return row;
    return nullptr;
  }
  // Takes the visible text because the raw text can carry markup: the wheat goal below starts with
  // size and sprite tags, yet its line reads "0 / 5".
  static std::vector<std::string> Lines(QuestEntryUI* row) {
    std::vector<std::string> out;
    for (auto& [refs, req] : row->requirementRows) out.push_back(refs->requirementText->visibleText());
    return out;
  }
};

TEST_F(QuestLog, SectionsFollowReadinessPinsNamesAndHandInTime) {
  const json ready = json::array({{{"type", "Instant"}}});
  // No step in this test completes a task, so these quests stay at 0 of 5 and cannot drift into
  // the ready section.
  const json busy = json::array({{{"type", "TasksCompleted"}, {"amount", 5}}});
  Quest("Ready Zed", json::array({{{"type", "Meet"}, {"meetNpcId", "Barkley1"}}}));
  // This one needs a Meet goal to be ready and still pinnable, as a quest with just an Instant
  // goal refuses a pin.
  Quest("Ready Pinned", json::array({{{"type", "Meet"}, {"meetNpcId", "Barkley1"}}}));
  Quest("Ready Amber", ready);
  Quest("Busy Pinned Old", busy);
  Quest("Busy Pinned New", busy);
  Quest("busy bee", busy);
  Quest("Apple", busy);
  Quest("Done First", ready);
  Quest("Done Second", ready);
  // Written into the save before Start, so both Meet goals are already fulfilled when the quests
  // begin.
  Meet("Barkley1");
  Start(true);
  // Five are ready at first: the two Meet quests, Ready Amber and the two Done quests.
  EXPECT_EQ(Title(log->readyCategory.get()), "Complete | 5");
  // The completed section sorts by hand-in time. A fixed clock, moved on by five seconds between
  // the hand-ins, gives two distinct times where the real clock might give nearly equal ones.
  engine::Clock::SetFixed(engine::Clock::TimePoint{} + std::chrono::hours(24 * 365 * 50));
  ASSERT_TRUE(manager->CompleteQuest("Done First"));
  engine::Clock::Advance(std::chrono::seconds(5));
  ASSERT_TRUE(manager->CompleteQuest("Done Second"));
  engine::Clock::UseSystem();
  // Toggled in the order Old, Ready, New, so that newest first differs from the order in which the
  // quests were written.
  manager->TogglePinned("Busy Pinned Old");
  manager->TogglePinned("Ready Pinned");
  manager->TogglePinned("Busy Pinned New");

  // Readiness outranks a pin: the pinned ready quest stays in this section, at its top. The others
  // follow by name, so Amber precedes Zed although it was written later.
  EXPECT_EQ(RowsOf(log->readyCategory.get()), (std::vector<std::string>{"Ready Pinned | Pinned", "Ready Amber", "Ready Zed"}));
  EXPECT_EQ(RowsOf(log->pinnedCategory.get()),
            (std::vector<std::string>{"Busy Pinned New | Pinned", "Busy Pinned Old | Pinned"}));
  EXPECT_EQ(RowsOf(log->activeCategory.get()), (std::vector<std::string>{"Apple", "busy bee"}));
  // This section is folded, but RowsOf walks the children whether or not their container is
  // active.
  EXPECT_EQ(RowsOf(log->completedCategory.get()),
            (std::vector<std::string>{"Done Second | Completed", "Done First | Completed"}));
  // Two of the five ready quests were handed in, which leaves 3. With 2 pinned, 2 active and 2
  // completed that accounts for all nine quests.
  EXPECT_EQ(Title(log->readyCategory.get()), "Complete | 3");
  EXPECT_EQ(Title(log->pinnedCategory.get()), "Pinned | 2");
  EXPECT_EQ(Title(log->activeCategory.get()), "Active | 2");
  EXPECT_EQ(Title(log->completedCategory.get()), "Completed | 2");
  EXPECT_FALSE(log->emptyNotice->activeSelf());
  EXPECT_TRUE(log->activeCategory->questsParent->activeSelf());
  EXPECT_FALSE(log->completedCategory->questsParent->activeSelf()) << "the Completed section starts folded";

  // The divider sits above the four sections, in that order.
  const auto& kids = log->questParent->children();
  // Stops the test here if the list is shorter, since the lines below index up to 4.
  ASSERT_GE(kids.size(), 5u);
  EXPECT_EQ(kids[0], log->topDivider.get());
  EXPECT_EQ(kids[1], log->readyCategory->gameObject());
  EXPECT_EQ(kids[4], log->completedCategory->gameObject());
}

TEST_F(QuestLog, EmptySectionsHideAndTheDividerStays) {
  // No quest file was written, so there is nothing to put in any section.
  Start(true);
  EXPECT_FALSE(Shown(log->readyCategory.get()));
  EXPECT_FALSE(Shown(log->pinnedCategory.get()));
  EXPECT_FALSE(Shown(log->activeCategory.get()));
  EXPECT_FALSE(Shown(log->completedCategory.get()));
  ASSERT_TRUE(log->topDivider);
  EXPECT_TRUE(log->topDivider->activeSelf());
  ASSERT_TRUE(log->emptyNotice);
  EXPECT_TRUE(log->emptyNotice->activeSelf());
}

TEST_F(QuestLog, RowsShowTheirCaptionsPinsGoalsAndCompletedLook) {
  Quest("Chat", json::array({{{"type", "Instant"}}}));
  Quest("See Ivan", json::array({{{"type", "Meet"}, {"meetNpcId", "Ivan1"}}, {{"type", "TasksCompleted"}, {"amount", 0}}}));
  Quest("Slimes",
        json::array({{{"type", "Kill"}, {"amount", 10}, {"enemies", {"Slime"}}},
                     {{"type", "Kill"}, {"amount", 3}, {"killName", "bats"}, {"enemies", {"Bat"}}},
                     {{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 5}},
                     {{"type", "DistanceTravel"}, {"amount", 100}}}),
        {{"rewardDescription", "A shiny bone"}, {"description", "Squash them."}});
  Start(true);
  // Two more kills than the goal of 10, to show the cap. None of them is a bat, so the second kill
  // goal stays at 0.
  for (int i = 0; i < 12; ++i) kills->RegisterKill(E("Slime"));
  // No frame has run since the kills, so the rows are brought up to date by hand before they are
  // read.
  manager->RefreshNoticeboard();

  QuestEntryUI* chat = Row("Chat");
  ASSERT_TRUE(chat && chat->turnInText && chat->pinButton);
  EXPECT_EQ(chat->turnInText->text(), "Okay");
  EXPECT_FALSE(chat->pinButton->gameObject()->activeSelf());
  EXPECT_TRUE(chat->requirementRows.empty());

  QuestEntryUI* ivan = Row("See Ivan");
  ASSERT_NE(ivan, nullptr);
  EXPECT_EQ(ivan->turnInText->text(), "Done");
  EXPECT_EQ(Lines(ivan), (std::vector<std::string>{"Meet an NPC", "Tasks completed: 0"})) << "amount 0: the bare count";
  // Ivan was not met, and a goal with amount 0 measures as 0, so neither goal is fulfilled.
  EXPECT_FALSE(ivan->turnInButton->IsInteractable());

  QuestEntryUI* slimes = Row("Slimes");
  ASSERT_NE(slimes, nullptr);
  EXPECT_EQ(slimes->turnInText->text(), "Turn In");
  EXPECT_EQ(slimes->rewardText->text(), "Reward: A shiny bone");
  EXPECT_EQ(slimes->descriptionText->text(), "Squash them.");
  const auto lines = Lines(slimes);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Kill: 10 / 10") << "the count stops at the goal";
  EXPECT_EQ(lines[1], "Kill bats: 0 / 3");
  EXPECT_EQ(lines[2], "0 / 5") << "the resource is its icon";
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with this prefix.
  EXPECT_EQ(slimes->requirementRows[2].first->requirementText->text().rfind("<size=90%><sprite=", 0), 0u);
  EXPECT_EQ(lines[3], "Steps Taken: 0 / 100");
  // 12 of 10 fills the bar to 1.0 and no further, while the zero amount below gives an empty bar
  // instead of a division by zero.
  EXPECT_FLOAT_EQ(slimes->requirementRows[0].first->progressBar->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(ivan->requirementRows[1].first->progressBar->fillAmount(), 0.0f);

  // Pinning through the row's own button.
  engine::ui::EventSystem::Click(slimes->pinButton->gameObject());
  EXPECT_EQ(Pins(), std::vector<std::string>{"Slimes"});
  QuestEntryUI* pinned = Row("Slimes");
  ASSERT_NE(pinned, nullptr);
  EXPECT_EQ(pinned->nameText->text(), "Slimes | Pinned");

  // Handed in: a completed row without goals, buttons, and with a faded picture.
  ASSERT_TRUE(manager->CompleteQuest("Chat"));
  QuestEntryUI* done = Row("Chat");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->nameText->text(), "Chat | Completed");
  EXPECT_FALSE(done->turnInButton->gameObject()->activeSelf());
  EXPECT_FALSE(done->pinButton->gameObject()->activeSelf());
  EXPECT_TRUE(done->requirementRows.empty());
  EXPECT_FLOAT_EQ(done->questImage->color().a, 0.7f);
}

TEST_F(QuestLog, TheTurnInButtonHandsInOnceAndWaitsForReadiness) {
  Quest("Bread", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 3}}}),
        {{"rewards", {{{"resource", "Bone"}, {"amount", 1}}}}});
  Start(true);
  QuestEntryUI* row = Row("Bread");
  ASSERT_TRUE(row && row->turnInButton);
  EXPECT_FALSE(row->turnInButton->IsInteractable());
  Hold("Wheat", 3);
  // Lets the manager measure the new wheat before the row is fetched again.
  Frames(1);
  row = Row("Bread");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->turnInButton->IsInteractable());
  // Held so that both clicks reach the same button, with no frame in between in which the row
  // could go away.
  engine::ui::Button* button = row->turnInButton.get();
  button->Invoke();
  button->Invoke();
  // The second click must pay nothing: one bone and not two, and the three wheat are taken a
  // single time.
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Bone")), 1);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(R("Wheat")), 0);
  EXPECT_FALSE(button->IsInteractable());
}

}  // namespace
}  // namespace quests_test
