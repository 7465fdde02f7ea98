/*
 * Checks how two controllers switch scene objects on and off from what the save says about
 * finished quests and met characters. The fixture installs a save holder through a static pointer,
 * and the tests change that save directly. The objects follow when an evaluation runs: on the
 * first frame, on a hub event or on a direct UpdateObjectStates call. Several tests rely on the
 * gap between changing the save and that next evaluation.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "tests/support/TestWorld.h"
#include "world/quests/QuestData.h"
#include "world/sceneobjects/LocationObjectStateController.h"
#include "world/sceneobjects/NpcObjectStateController.h"

using Dunmarrow::LocationObjectStateController;
using Dunmarrow::NPC::NpcObjectStateController;
using engine::GameObject;

namespace {

class SceneObjectStates : public testing_support::TestWorld {
 protected:
  Harrowick::Oracle* oracle = nullptr;
  Dunmarrow::Quests::QuestData quest;

  void SetUp() override {
    TestWorld::SetUp();
    auto* root = GameObject::Create("Oracle");
    // The object is switched off before the Oracle is attached, and the static pointer is then set
    // by hand. The quest table is filled in too, because CompleteQuest dereferences it.
    root->SetActive(false);
    oracle = root->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = oracle;
    oracle->saveData.Quests.emplace();
    quest.questId = "find-the-cat";
  }
  void TearDown() override {
    // The static pointer outlives the fixture, so it is cleared before the world goes; otherwise
    // it would still point at this test's object.
    Harrowick::Oracle::oracle = nullptr;
    TestWorld::TearDown();
  }
  void CompleteQuest() {
    auto& rec = (*oracle->saveData.Quests)[quest.questId];
    rec.emplace();
    rec->Completed = true;
  }
  void Meet(const std::string& id) { oracle->saveData.CompletedNpcTasks->insert(id); }
};

TEST_F(SceneObjectStates, RunObjectsFollowTheLocationAndTheirQuest) {
  auto* ctrlObject = GameObject::Create("Location States");
  auto* ctrl = ctrlObject->AddComponent<LocationObjectStateController>();
  GameObject* always = GameObject::Create("Run Banner");
  GameObject* gated = GameObject::Create("Run Cat Bowl");
  GameObject* town = GameObject::Create("Town Cat Bed");
  // A null quest means no condition beyond the location. The entry with a null object has to be
  // skipped without disturbing the others.
  ctrl->enableInRun = {{always, nullptr}, {gated, &quest}, {nullptr, nullptr}};
  ctrl->enableInTown = {{town, &quest}};

  ctrl->UpdateObjectStates(true);
  EXPECT_TRUE(always->activeSelf());
  EXPECT_FALSE(gated->activeSelf());
  EXPECT_FALSE(town->activeSelf());

  ctrl->UpdateObjectStates(false);
  EXPECT_FALSE(always->activeSelf());
  EXPECT_FALSE(gated->activeSelf());
  EXPECT_FALSE(town->activeSelf());

  CompleteQuest();
  ctrl->UpdateObjectStates(true);
  EXPECT_TRUE(gated->activeSelf());
  EXPECT_FALSE(town->activeSelf());
}

TEST_F(SceneObjectStates, HandInInTownShowsTheTownObjectAtOnce) {
  auto* ctrl = GameObject::Create("Location States")->AddComponent<LocationObjectStateController>();
  GameObject* town = GameObject::Create("Town Cat Bed");
  ctrl->enableInTown = {{town, &quest}};
  Frames(1);  // first frame evaluates: no run loop, so this is the town
  EXPECT_FALSE(LocationObjectStateController::InRun());
  EXPECT_FALSE(town->activeSelf());
  CompleteQuest();
  // The id passed is not the quest's, yet the object appears: the event prompts a new evaluation,
  // and completion is read from the save.
  Harrowick::EventHandler::QuestHandin(std::string("anything"));
  EXPECT_TRUE(town->activeSelf());
}

TEST_F(SceneObjectStates, DisabledControllerIgnoresHubEvents) {
  auto* ctrlObject = GameObject::Create("Location States");
  auto* ctrl = ctrlObject->AddComponent<LocationObjectStateController>();
  GameObject* town = GameObject::Create("Town Sign");
  ctrl->enableInTown = {{town, &quest}};
  Frames(1);
  ctrlObject->SetActive(false);
  CompleteQuest();
  // With the quest complete, an evaluation in town would switch the sign on, so a sign that stays
  // off shows that none ran.
  Harrowick::EventHandler::LoadData();
  EXPECT_FALSE(town->activeSelf());
}

TEST_F(SceneObjectStates, MeetingChangesObjectsOnlyAtTheNextEvaluation) {
  auto* ctrl = GameObject::Create("Npc States")->AddComponent<NpcObjectStateController>();
  GameObject* witchHut = GameObject::Create("Witch Hut");
  GameObject* fog = GameObject::Create("Fog");
  GameObject* stray = GameObject::Create("Stray");
  // An entry holds an id, the objects shown once it is met, and the objects hidden from then on.
  ctrl->entries = {{"witch", {witchHut}, {fog}}, {"", {stray}, {}}};
  Frames(1);
  EXPECT_FALSE(witchHut->activeSelf());
  EXPECT_TRUE(fog->activeSelf());
  EXPECT_FALSE(stray->activeSelf());  // an empty id is never met

  Meet("witch");
  Frames(2);
  EXPECT_FALSE(witchHut->activeSelf());  // no evaluation yet
  Harrowick::EventHandler::LoadData();
  EXPECT_TRUE(witchHut->activeSelf());
  EXPECT_FALSE(fog->activeSelf());

  // Emptying the met set turns everything back.
  oracle->saveData.CompletedNpcTasks->clear();
  ctrl->UpdateObjectStates();
  EXPECT_FALSE(witchHut->activeSelf());
  EXPECT_TRUE(fog->activeSelf());
}

TEST_F(SceneObjectStates, WithoutASaveNobodyIsMet) {
  Harrowick::Oracle::oracle = nullptr;
  EXPECT_FALSE(NpcObjectStateController::IsMet("witch"));
  auto* ctrl = GameObject::Create("Npc States")->AddComponent<NpcObjectStateController>();
  GameObject* fog = GameObject::Create("Fog");
  // Fog starts switched off so that finding it on later proves the evaluation ran, past the null
  // object in the same entry.
  fog->SetActive(false);
  ctrl->entries = {{"witch", {nullptr}, {fog}}};
  ctrl->UpdateObjectStates();
  EXPECT_TRUE(fog->activeSelf());
}

}  // namespace
