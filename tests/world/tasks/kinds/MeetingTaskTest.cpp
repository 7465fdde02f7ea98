/*
 * Plays meetings from the shipped content through their whole life: a person is taken from the
 * pool, the task starts, the hero arrives, a dialogue opens, and the button is pressed until it
 * closes. Arrival completes the task and marks the person as being met, but the save entry, the
 * quest notification and the experience wait for the closing click. The tests therefore look at
 * two moments, arrival and close, and at what happens when the person, the dialogue or the save
 * disappears in between. The set of active meetings and the pools are static, so the fixture
 * clears them around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "world/services/IRunLoop.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/kinds/IQuestManager.h"
#include "world/tasks/kinds/MeetingTemplates.h"
#include "world/tasks/kinds/TalkToNpcTask.h"
#include "world/ui/MeetingController.h"
#include "world/ui/WorldUiFixture.h"

namespace {

using Dunmarrow::Tasks::MeetingTemplates;
using Dunmarrow::Tasks::TalkToNpcTask;
using Dunmarrow::UI::MeetingController;
using Harrowick::SaveData::StaticReferences;
using Harrowick::Utilities::Pooling::PoolManager;

// Hears whom the player met, as the quest manager will.
class QuestEar : public engine::Component, public Dunmarrow::Tasks::IQuestManager {
 public:
  // Kept as a list rather than a set, so comparing it with a single id also proves that the person
  // was reported only once.
  std::vector<std::string> met;
  void OnNpcMet(const std::string& id) override { met.push_back(id); }
};

class MeetingTaskTest : public world_ui_test::WorldUiFixture {
 protected:
  void SetUp() override {
    WorldUiFixture::SetUp();
    PoolManager::ResetStatics();
    {
      // The save component is switched off before the batch's scope ends. The tests use it just as
      // a holder for saveData.
      engine::ActivationBatch batch;
      save = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      save->setEnabled(false);
    }
    ear = engine::GameObject::Create("Quests")->AddComponent<QuestEar>();
    engine::GameObject::Create("Skills")->AddComponent<Dunmarrow::Skills::SkillController>();
  }
  void TearDown() override {
    // Several tests end with a dialogue still open, and its id would otherwise stay in this static
    // set and be seen by the next test.
    StaticReferences::ActiveNpcMeetings().clear();
    PoolManager::ResetStatics();
    WorldUiFixture::TearDown();
  }

  // A person from the shipped meetings, standing in the world.
  TalkToNpcTask* Person(const std::string& name) {
    // People come from the pool rather than from a plain Instantiate, so a finished one can be
    // returned to it, as the task list test expects.
    const engine::Prefab* prefab = MeetingTemplates::Find(name);
    // Fatal gtest assertions work only in functions returning void, so a missing template is
    // recorded here and null is returned to the caller.
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    engine::GameObject* go = PoolManager::Get(*prefab);
    auto* task = go->GetComponent<TalkToNpcTask>();
    // Counts completions for the fixture as a whole, so a test with two people would see their
    // sum.
    task->TaskCompleted.Subscribe([this](Dunmarrow::Tasks::ITask*) { ++completions; });
    return task;
  }
  // Null until the task has opened a dialogue, and again after a restart has made the task forget
  // it.
  MeetingController* Dialogue(TalkToNpcTask* task) const {
    engine::GameObject* go = task->MeetingInstance();
    return go ? go->GetComponent<MeetingController>() : nullptr;
  }
  static std::string Caption(MeetingController* m) { return m->meetButtonText->text(); }
  // Reads through the save object, so it must not be called once a test has destroyed that.
  bool Met(const std::string& id) const { return save->saveData.CompletedNpcTasks->count(id) > 0; }
  static bool Showing(const std::string& id) { return StaticReferences::ActiveNpcMeetings().count(id) > 0; }

  Harrowick::Oracle* save = nullptr;
  QuestEar* ear = nullptr;
  int completions = 0;
};

TEST_F(MeetingTaskTest, MeetNextCloseRecordsThePersonAndTellsTheQuests) {
  TalkToNpcTask* witch = Person("Witch1");
  ASSERT_NE(witch, nullptr);
  EXPECT_EQ(witch->npcId, "Witch1");
  EXPECT_EQ(witch->Target()->name(), "ChatPoint");
  EXPECT_FALSE(witch->BlocksMovement());
  witch->StartTask();
  EXPECT_FALSE(witch->IsComplete());

  // No hero is needed to arrive; the dialogue opens and the task completes with null.
  witch->OnArrival(nullptr);
  EXPECT_TRUE(witch->IsComplete());
  EXPECT_EQ(completions, 1) << "done on arrival, while the dialogue is open";
  EXPECT_TRUE(Showing("Witch1"));
  MeetingController* dialogue = Dialogue(witch);
  ASSERT_NE(dialogue, nullptr);
  EXPECT_EQ(Caption(dialogue), "Meet");
  EXPECT_EQ(dialogue->npcImage->sprite(), engine::Sprites::Get("portraits:witch"));

  witch->OnArrival(nullptr);  // arriving again opens no second dialogue
  EXPECT_EQ(Dialogue(witch), dialogue);

  const int lineCount = static_cast<int>(witch->lines.size());
  ASSERT_EQ(lineCount, 3);
  for (int i = 0; i < lineCount; ++i) {
    dialogue->meetButton->Invoke();
    EXPECT_EQ(dialogue->dialogueText->text(), witch->lines[static_cast<size_t>(i)]);
    EXPECT_EQ(Caption(dialogue), i < lineCount - 1 ? "Next" : "Close") << "line " << i + 1;
    EXPECT_FALSE(Met("Witch1"));
  }
  dialogue->meetButton->Invoke();
  EXPECT_TRUE(Met("Witch1"));
  EXPECT_FALSE(Showing("Witch1"));
  EXPECT_EQ(ear->met, (std::vector<std::string>{"Witch1"}));
  // A Ref turns false once its object is destroyed. The raw dialogue pointer cannot tell, so the
  // Ref is taken before the frame that removes the popup.
  engine::Ref<engine::GameObject> popup(dialogue->gameObject());
  Frames(1);
  EXPECT_FALSE(popup) << "the dialogue is gone";
}

TEST_F(MeetingTaskTest, TheTaskListPoolsThePersonWhileTheDialogueStaysOpen) {
  engine::GameObject* mapRoot = nullptr;
  Dunmarrow::Tasks::TaskController* list = nullptr;
  Dunmarrow::Hero::HeroController* hero = nullptr;
  {
    // The map, the hero with its path and health components, and the task list are put together
    // inside one activation batch, which ends before the person is added.
    engine::ActivationBatch batch;
    mapRoot = engine::GameObject::Create("Map");
    engine::GameObject* h = engine::GameObject::Create("Hero", mapRoot);
    h->AddComponent<engine::PathAgent>();
    h->AddComponent<engine::PathDestinationSetter>();
    h->AddComponent<Dunmarrow::Hero::HeroHealth>();
    hero = h->AddComponent<Dunmarrow::Hero::HeroController>();
    list = mapRoot->AddComponent<Dunmarrow::Tasks::TaskController>();
  }
  TalkToNpcTask* witch = Person("Witch1");
  witch->gameObject()->SetParent(mapRoot, false);
  witch->gameObject()->setPosition({3, 9});
  list->AddRuntimeTaskObject(witch->gameObject());
  list->SelectEarliestTask(hero);
  ASSERT_EQ(list->CurrentTaskName(), "TalkToNpcTask");
  // Completion happens inside this call: the list drops the task and the person is switched off
  // before it returns. The task object itself survives in the pool, which is why its dialogue can
  // still be asked for below.
  witch->OnArrival(hero);
  EXPECT_EQ(list->TaskCount(), 0) << "a finished meeting leaves the list";
  EXPECT_FALSE(witch->gameObject()->activeSelf()) << "and its person goes back to the pool";
  MeetingController* dialogue = Dialogue(witch);
  ASSERT_NE(dialogue, nullptr);
  // The bound is inclusive on purpose: one click per line plus one to close. Three lines give i =
  // 0 to 3, four clicks.
  for (size_t i = 0; i <= dialogue->lines.size(); ++i) dialogue->meetButton->Invoke();
  EXPECT_TRUE(Met("Witch1"));
  EXPECT_FALSE(Showing("Witch1"));
}

TEST_F(MeetingTaskTest, TheDialogueOpensUnderTheRunsMeetingParent) {
  engine::GameObject* parent = engine::GameObject::Create("Meetings", canvas());
  // The run loop as the task sees it: only where meetings open.
  struct Run : Dunmarrow::Services::IRunLoop {
    // Registers itself for the length of the test body and withdraws in the destructor, so the
    // service never points at a dead local. It has to exist before the arrival, when the dialogue
    // picks its parent.
    explicit Run(engine::GameObject* p) : parent(p) { SetInstance(this); }
    ~Run() override { ClearInstance(this); }
    engine::GameObject* parent;
    engine::GameObject* MeetingParent() const override { return parent; }
  } run(parent);
  TalkToNpcTask* ivan = Person("Ivan1");
  ivan->StartTask();
  ivan->OnArrival(nullptr);
  ASSERT_NE(ivan->MeetingInstance(), nullptr);
  EXPECT_EQ(ivan->MeetingInstance()->parent(), parent);
}

TEST_F(MeetingTaskTest, ClosingGrantsTheMeetingsExperience) {
  TalkToNpcTask* barkley = Person("Barkley1");
  Dunmarrow::Skills::Skill skill;
  Dunmarrow::Tasks::TaskData kind;
  // With a fresh skill and no other bonus set up here, the 5 configured is exactly the 5 granted
  // after closing.
  kind.xpForCompletion = 5;
  barkley->taskData = &kind;
  barkley->associatedSkill = &skill;
  barkley->StartTask();
  barkley->OnArrival(nullptr);
  EXPECT_FLOAT_EQ(barkley->LastGrantedXp(), 0) << "nothing before the dialogue is closed";
  MeetingController* dialogue = Dialogue(barkley);
  for (size_t i = 0; i <= barkley->lines.size(); ++i) dialogue->meetButton->Invoke();
  EXPECT_FLOAT_EQ(barkley->LastGrantedXp(), 5);
}

TEST_F(MeetingTaskTest, AMeetingWithoutAnIdRecordsNobodyButStillGrantsExperience) {
  TalkToNpcTask* someone = Person("OldTimer1");
  // The id is cleared after the template lookup, which goes by name, and before the task starts.
  // An empty id must neither mark a meeting as active nor reach the save or the quest manager, yet
  // the 2 experience still arrive.
  someone->npcId.clear();
  Dunmarrow::Skills::Skill skill;
  Dunmarrow::Tasks::TaskData kind;
  kind.xpForCompletion = 2;
  someone->taskData = &kind;
  someone->associatedSkill = &skill;
  someone->StartTask();
  someone->OnArrival(nullptr);
  EXPECT_TRUE(StaticReferences::ActiveNpcMeetings().empty());
  MeetingController* dialogue = Dialogue(someone);
  for (size_t i = 0; i <= someone->lines.size(); ++i) dialogue->meetButton->Invoke();
  EXPECT_TRUE(save->saveData.CompletedNpcTasks->empty());
  EXPECT_TRUE(ear->met.empty());
  EXPECT_FLOAT_EQ(someone->LastGrantedXp(), 2);
}

TEST_F(MeetingTaskTest, ClosingAfterThePersonIsGoneStillRecordsTheMeeting) {
  TalkToNpcTask* farmers = Person("Farmers1");
  farmers->StartTask();
  farmers->OnArrival(nullptr);
  MeetingController* dialogue = Dialogue(farmers);
  // The person is really destroyed here, not pooled, and the frame lets that take effect. From
  // then on the dialogue must carry what it needs to record the meeting, and the loop reads the
  // line count from the dialogue because the task is gone.
  engine::Destroy(farmers->gameObject());  // the run ended and took the map with it
  Frames(1);
  for (size_t i = 0; i <= dialogue->lines.size(); ++i) dialogue->meetButton->Invoke();
  EXPECT_TRUE(Met("Farmers1"));
  EXPECT_EQ(ear->met, (std::vector<std::string>{"Farmers1"}));
  EXPECT_FALSE(Showing("Farmers1"));
}

TEST_F(MeetingTaskTest, ADialogueRemovedUnclosedNoLongerHoldsThePersonBack) {
  TalkToNpcTask* witch = Person("Witch1");
  witch->StartTask();
  witch->OnArrival(nullptr);
  ASSERT_TRUE(Showing("Witch1"));
  // Destroying the popup skips the closing click: the person is released from the active set, so
  // they can be met again, but nothing is saved.
  engine::Destroy(witch->MeetingInstance());
  Frames(1);
  EXPECT_FALSE(Showing("Witch1"));
  EXPECT_FALSE(Met("Witch1"));
}

TEST_F(MeetingTaskTest, StartingTheTaskAgainForgetsTheOpenDialogue) {
  TalkToNpcTask* ivan = Person("Ivan1");
  ivan->StartTask();
  ivan->OnArrival(nullptr);
  ASSERT_TRUE(Showing("Ivan1"));
  // A restart has to undo the arrival completely: completion, the active mark and the link to the
  // dialogue. A pooled person reused later would otherwise begin with the state of its last
  // meeting.
  ivan->StartTask();
  EXPECT_FALSE(ivan->IsComplete());
  EXPECT_FALSE(Showing("Ivan1"));
  EXPECT_EQ(ivan->MeetingInstance(), nullptr);
}

TEST_F(MeetingTaskTest, WithoutASaveTheMeetingIsLoggedNotRecorded) {
  // Destruction takes effect with the next frame, and the assertion confirms that the static save
  // pointer was cleared rather than left dangling.
  engine::Destroy(save->gameObject());
  Frames(1);
  ASSERT_EQ(Harrowick::Oracle::oracle, nullptr);
  TalkToNpcTask* witch = Person("Witch1");
  witch->StartTask();
  witch->OnArrival(nullptr);
  // Capturing starts after the arrival, so the warning has to come from clicking through the
  // dialogue. The quest manager is still told, since that does not depend on the save.
  engine::LogCapture log;
  MeetingController* dialogue = Dialogue(witch);
  for (size_t i = 0; i <= witch->lines.size(); ++i) dialogue->meetButton->Invoke();
  EXPECT_TRUE(log.Contains("not recorded", engine::LogLevel::Warning));
  EXPECT_EQ(ear->met, (std::vector<std::string>{"Witch1"}));
}

}  // namespace
