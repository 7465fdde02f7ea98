/*
 * Checks three displays that follow the state of the quests: the list of pinned quests, the badge
 * on the quest button, and scene objects that are shown or hidden with a quest. Each test writes
 * its quests as JSON and calls Start to build the managers. It then changes stats, resources or
 * the save, lets the quest manager or a frame pass the change on, and reads the display. Several
 * displays react to particular events and not to the bare change of data, so the order of change
 * and notice matters in each test.
 */
#include <gtest/gtest.h>

#include "QuestTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "quests/QuestButtonIndicator.h"
#include "quests/QuestObjectStateController.h"
#include "quests/QuestPinUI.h"
#include "quests/QuestTextFormatter.h"

namespace quests_test {
namespace {

using Dunmarrow::Quests::QuestButtonIndicator;
using Dunmarrow::Quests::QuestObjectStateController;
using Dunmarrow::Quests::QuestTextFormatter;

// Looks rows up by quest id in the tracker's own map. Visible gives the text as the player reads
// it, Text gives it with the markup for size and icons.
class PinnedTracker : public QuestWorld {
 protected:
  std::string Visible(const std::string& id) {
    auto it = tracker->entries.find(id);
    // A missing row and a null one give the same marker, which cannot be mistaken for a row whose
    // text is empty.
    if (it == tracker->entries.end() || !it->second) return "<no row>";
    return it->second->progressText->visibleText();
  }
  std::string Text(const std::string& id) {
    auto it = tracker->entries.find(id);
    if (it == tracker->entries.end() || !it->second) return "<no row>";
    return it->second->progressText->text();
  }
  // False both for a row without the mark and for no row at all, so a false result does not prove
  // that the row exists.
  bool Mark(const std::string& id) {
    auto it = tracker->entries.find(id);
    return it != tracker->entries.end() && it->second && it->second->completedImage->enabled();
  }
};

TEST_F(PinnedTracker, WritesEachPinnedQuestsGoalsUntilItIsDone) {
  Quest("Chop", json::array({{{"type", "TasksCompleted"}, {"amount", 10}}}));
  Quest("Bread", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 100}}}));
  Quest("Gather", json::array({{{"type", "ResourcesGathered"}, {"amount", 20000}}}), {{"useN0ForPinnedNumbers", true}});
  // Several goal kinds in one quest, some with and some without a target, since that decides
  // between words and an icon. The kill goal without enemies reads "Kill enemies:", while the one
  // for Slime shows just its numbers next to markup. A buff goal is spelled out when it carries a
  // buffCastName.
  Quest("Mixed",
        json::array({{{"type", "Kill"}, {"amount", 5}},
                     {{"type", "Kill"}, {"amount", 5}, {"enemies", {"Slime"}}},
                     {{"type", "DistanceRun"}, {"amount", 300}},
                     {{"type", "BuffCast"}, {"amount", 2}},
                     {{"type", "BuffCast"}, {"amount", 2}, {"buffs", {"Quick Hands"}}, {"buffCastName", "Quick Hands"}},
                     {{"type", "CauldronMix"}, {"amount", 50}},
                     {{"type", "Meet"}, {"meetNpcId", "Witch1"}}}));
  Start(false, true);
  for (const char* id : {"Mixed", "Gather", "Bread", "Chop"}) manager->TogglePinned(id);
  // Written straight into the save, past the manager, so the tracker has to be told with
  // RefreshPins. At the back of the list it becomes the last row, which shows that the saved order
  // is the order on screen.
  Save().PinnedQuests->push_back(std::string("Gone"));
  tracker->RefreshPins();
  ASSERT_TRUE(tracker->rootObject->activeSelf());
  // Newest pin first.
  std::vector<engine::GameObject*> rows;
  // Rows on their way out can still hang under the parent until they are destroyed, and would
  // spoil the count and the indexes.
  for (engine::GameObject* child : tracker->entryParent->children())
    if (!child->isDestroying()) rows.push_back(child);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], tracker->entries.at("Chop")->gameObject());
  EXPECT_EQ(rows[4], tracker->entries.at("Gone")->gameObject());

  stats->TasksCompleted += 4;
  Hold("Wheat", 40);
  stats->TotalResourcesGathered += 12500;
  // Changing the stats alone does not touch the rows; this call recomputes the progress and brings
  // it to the tracker.
  manager->UpdateAllProgress();
  EXPECT_EQ(Text("Chop"), "Chop\n<size=80%>Tasks completed: 4 / 10</size>\n");
  EXPECT_EQ(Visible("Bread"), "Bread\n40 / 100\n") << "the resource is its icon";
  EXPECT_EQ(Text("Gather"), "Gather\n<size=80%>Gather resources: 12,500 / 20,000</size>\n");
  EXPECT_EQ(Visible("Mixed"),
            "Mixed\nKill enemies: 0 / 5\n0 / 5\n0 / 300\n0 / 2\nCast Quick Hands: 0 / 2\nMix 0 / 50 Resources\nMeet an NPC\n");
  EXPECT_EQ(Text("Gone"), "Gone") << "an id no quest has is shown as it is";
  EXPECT_FALSE(Mark("Chop"));

  // Now 12 of 10. Past the target the row switches to "Complete" and does not show the overshoot.
  stats->TasksCompleted += 8;
  manager->UpdateAllProgress();
  EXPECT_EQ(Text("Chop"), "Chop\n<size=80%>Complete</size>");
  EXPECT_TRUE(Mark("Chop"));
  ASSERT_TRUE(manager->CompleteQuest("Chop"));
  EXPECT_EQ(tracker->entries.count("Chop"), 0u) << "a handed-in quest leaves the pins";
}

TEST_F(PinnedTracker, AnEmptyListHidesTheTrackerAndTheFoldIsSavedWithTheSlot) {
  Quest("Chop", json::array({{{"type", "TasksCompleted"}, {"amount", 10}}}));
  Start(false, true);
  EXPECT_FALSE(tracker->rootObject->activeSelf());
  manager->TogglePinned("Chop");
  EXPECT_TRUE(tracker->rootObject->activeSelf());
  ASSERT_TRUE(tracker->entryParent->activeSelf());
  // The picture names what a click would do: the close sprite while the list is open, the open
  // sprite while it is folded.
  EXPECT_EQ(tracker->stateImage->sprite(), tracker->closeSprite);

  tracker->toggleButton->Invoke();
  // Folding hides the parent of the rows, while the root with its button stays so that the list
  // can be opened again. An empty list hides the root as well.
  EXPECT_FALSE(tracker->entryParent->activeSelf());
  EXPECT_EQ(tracker->stateImage->sprite(), tracker->openSprite);
  EXPECT_FALSE(Save().SavedPreferences->ShowPinnedQuests);
  // A load of a slot that shows its pins unfolds them again.
  Save().SavedPreferences->ShowPinnedQuests = true;
  // The preference was set directly in the save, so the tracker takes it up at the load and not
  // before.
  Harrowick::EventHandler::LoadData();
  EXPECT_TRUE(tracker->entryParent->activeSelf());
  manager->TogglePinned("Chop");
  EXPECT_FALSE(tracker->rootObject->activeSelf());
}

class QuestBadge : public QuestWorld {};

TEST_F(QuestBadge, ShowsWhileAQuestIsReadyAndHidesAtTheHandIn) {
  Quest("Bread", json::array({{{"type", "Resource"}, {"resource", "Wheat"}, {"amount", 3}}}));
  Start();
  engine::GameObject* button = engine::GameObject::Create("Quests Button");
  QuestButtonIndicator* badge = QuestButtonIndicator::Attach(button);
  Frames(1);
  ASSERT_TRUE(badge && badge->indicatorImage);
  EXPECT_FALSE(badge->indicatorImage->activeSelf());
  // The badge is given a frame to appear after the resources arrive, while the hand-in below has
  // to hide it with no frame in between.
  Hold("Wheat", 3);
  Frames(1);
  EXPECT_TRUE(badge->indicatorImage->activeSelf());
  ASSERT_TRUE(manager->CompleteQuest("Bread"));
  EXPECT_FALSE(badge->indicatorImage->activeSelf()) << "at once on the hand-in";
}

class QuestObjects : public QuestWorld {};

TEST_F(QuestObjects, ObjectsFollowTheirQuestAtLoadsAndHandIns) {
  Quest("Cat", json::array({{{"type", "Instant"}}}), {{"npcId", "Witch1"}});
  Start();
  auto* ctrl = engine::GameObject::Create("Quest Objects")->AddComponent<QuestObjectStateController>();
  engine::GameObject* bowl = engine::GameObject::Create("Bowl");
  engine::GameObject* sign = engine::GameObject::Create("Sign");
  engine::GameObject* marker = engine::GameObject::Create("Marker");
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B");
  engine::GameObject* c = engine::GameObject::Create("C");
  // The three lists of an entry differ in when their objects show: after completion, before
  // completion, and between start and completion.
  QuestObjectStateController::Entry cat;
  cat.quest = manager->GetQuestData("Cat");
  cat.disableUntilComplete = {bowl};
  cat.enableUntilComplete = {sign};
  cat.enableWhileInProgress = {marker};
  // Without a quest the entry is treated as neither started nor completed, so its objects keep the
  // state from before a quest begins.
  QuestObjectStateController::Entry none;  // no quest: hidden, shown, hidden
  none.disableUntilComplete = {a};
  none.enableUntilComplete = {b};
  none.enableWhileInProgress = {c};
  // Set before the first frame runs, in which the controller applies them.
  ctrl->entries = {cat, none};
  Frames(1);
  EXPECT_FALSE(bowl->activeSelf());
  EXPECT_TRUE(sign->activeSelf());
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(c->activeSelf());

  // Started through a meeting: the marker waits for the next load or hand-in.
  Meet("Witch1");
  // The quest has started by now, yet the controller does not listen for that.
  manager->OnNpcMet("Witch1");
  EXPECT_FALSE(marker->activeSelf());
  Harrowick::EventHandler::LoadData();
  EXPECT_TRUE(marker->activeSelf());

  // The Instant goal needs no progress, so the started quest can be handed in right away. All
  // three objects change within the call, with no frame run.
  ASSERT_TRUE(manager->CompleteQuest("Cat"));
  EXPECT_TRUE(bowl->activeSelf());
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
}  // namespace quests_test
