// The disciples window: its rows, the Collect All header, and the crop that grows with a cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/ui/references/DiscipleGeneratedResourceUIReferences.h"
#include "progression/ProgressionContent.h"
#include "progression/cauldron/CauldronConfig.h"
#include "progression/cauldron/CauldronManager.h"
#include "quests/disciples/DiscipleCropGrowth.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "quests/disciples/DiscipleGeneratorProgressUI.h"
#include "quests/disciples/DiscipleGeneratorUIManager.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceManager.h"

using namespace Dunmarrow::Quests;
using Dunmarrow::Upgrades::ResourceManager;
using Harrowick::SaveData::GameData;

namespace {

// The window together with the managers it reads: the generators supply the rows, the cauldron
// supplies the card power, and the inventory takes what is collected. The window is opened in
// SetUp with an empty save. A test fills the save with Earn and then calls Load, after which the
// rows exist.
class DisciplesWindow : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto dir = dataDir() / "content" / "Resource Items";
    std::filesystem::create_directories(dir);
    int id = 1;
    for (const char* name : {"Wheat", "Carp", "Oak Log"})
      std::ofstream(dir / (std::string(name) + ".json")) << nlohmann::json{{"type", "Resource"}, {"resourceID", id++}}.dump();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    engine::ContentDatabase::SetRoot(dataDir() / "content");
    {
      engine::ActivationBatch batch;
      root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      root->setEnabled(false);
    }
    Harrowick::Oracle::oracle = root;
    inventory = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    auto* go = engine::GameObject::Create("CauldronManager");
    // The object is inactive while the component is added, so that the config is in place by the
    // time the manager becomes active.
    go->SetActive(false);
    cauldron = go->AddComponent<Dunmarrow::Upgrades::CauldronManager>();
    cauldron->config = &config;
    go->SetActive(true);
    manager = DiscipleGenerationManager::Create();
    canvas = engine::ui::UiFactory::CreateCanvas("UI")->gameObject();
    // Comes after the two managers, since it is handed pointers to both.
    window = DiscipleGeneratorUIManager::Create(canvas, manager, cauldron, nullptr);
    window->gameObject()->SetActive(true);
    Frames(1);
  }
  void TearDown() override {
    Harrowick::Oracle::oracle = nullptr;
    TestWorld::TearDown();
    engine::ContentDatabase::SetRoot({});
  }
  // Writes the earned entry and its disciple record together. The record's time stamp is left at
  // its default, and the tests rely on finding exactly the stored amount after the load, with no
  // time away added.
  void Earn(const std::string& name, double bestPerMinute, double stored = 0) {
    GameData::ResourceEntry e;
    e.Earned = true;
    e.BestPerMinute = bestPerMinute;
    (*root->saveData.Resources)[name] = e;
    GameData::DiscipleGenerationRecord r;
    (*r.StoredResources)[name] = stored;
    (*root->saveData.Disciples)[name] = r;
  }
  // The frames after the event give the generators and then the window's rows time to be built.
  void Load() {
    Harrowick::EventHandler::LoadData();
    Frames(4);
  }
  // Searches by asset name, since the rows are kept by generator. Gives null when no row matches,
  // so a test that counts on the row should assert it first.
  DiscipleGeneratorProgressUI* Row(const std::string& name) {
    for (auto& [gen, row] : window->entries)
      if (gen->GetResource() && gen->GetResource()->name == name) return row.get();
    return nullptr;
  }

  // The cauldron manager holds a plain pointer to this, so it lives in the fixture and outlasts
  // TearDown.
  Dunmarrow::Upgrades::CauldronConfig config;
  Harrowick::Oracle* root = nullptr;
  ResourceManager* inventory = nullptr;
  Dunmarrow::Upgrades::CauldronManager* cauldron = nullptr;
  DiscipleGenerationManager* manager = nullptr;
  engine::GameObject* canvas = nullptr;
  DiscipleGeneratorUIManager* window = nullptr;
};

TEST_F(DisciplesWindow, WithoutDisciplesThereAreNoRowsAndNothingToCollect) {
  EXPECT_TRUE(window->entries.empty());
  EXPECT_FALSE(window->collectAllButton->IsInteractable());
  EXPECT_EQ(window->availableResourcesText->visibleText(), "0");
  // With no bonus set, the header shows the base share of 1 % of the best rate.
  EXPECT_EQ(window->disciplePercentText->text(), "Wisp Power 1%");
}

TEST_F(DisciplesWindow, ARowShowsWhatWaitsTheProgressAndTheRateWithItsCardPower) {
  Earn("Wheat", 120, 3);
  Earn("Carp", 0);  // idle
  (*root->saveData.CauldronCardCounts)["RES:Wheat"] = 5;  // tier 2: +25 %
  Load();
  ASSERT_EQ(window->entries.size(), 2u);
  DiscipleGeneratorProgressUI* wheat = Row("Wheat");
  ASSERT_NE(wheat, nullptr);
  Frames(1);
  EXPECT_EQ(wheat->resourceNameText->text(), "Wheat");
  // Wheat makes 1.2 a minute, one every 50 s, so the few frames since the load cannot complete a
  // cycle and the 3 from the save is shown unchanged. The same slow pace keeps the amounts exact
  // in the tests on collecting.
  EXPECT_EQ(wheat->resourceUI->awaitingCollectionText->visibleText(), "3");
  EXPECT_TRUE(wheat->collectButton->IsInteractable());
  EXPECT_NE(wheat->collectionRateText->visibleText().find("+25% Card Power"), std::string::npos)
      << wheat->collectionRateText->visibleText();
  // Carp has neither a rate nor cards. Its row is still there, with an empty progress fill and a
  // collect button that cannot be used.
  EXPECT_EQ(Row("Carp")->collectionRateText->visibleText(), "0 +0% Card Power");
  EXPECT_FLOAT_EQ(Row("Carp")->image->fillAmount(), 0);
  EXPECT_FALSE(Row("Carp")->collectButton->IsInteractable());
}

TEST_F(DisciplesWindow, CollectAllTakesEverythingInOneInventoryChangeAndOneSave) {
  Earn("Wheat", 120, 3);
  Earn("Carp", 60, 2);
  Load();
  int changes = 0, saves = 0;
  // Subscribed after the load, so that changes raised while loading are not counted.
  inventory->OnInventoryChanged.Subscribe([&] { ++changes; });
  auto token = Harrowick::EventHandler::OnSaveData.Subscribe([&] { ++saves; });
  ASSERT_TRUE(window->collectAllButton->IsInteractable());
  engine::ui::EventSystem::Click(window->collectAllButton->gameObject());
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);
  // Two resources were added but one change was announced, so the additions are silent and the
  // notice follows once for both. The save is raised once in the same way.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(saves, 1);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Wheat")), 3);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Carp")), 2);
  // No frame has run since the click, so CollectAll itself must bring the button up to date.
  EXPECT_FALSE(window->collectAllButton->IsInteractable());
}

TEST_F(DisciplesWindow, AFailingSaveAfterCollectAllIsLoggedAndTheGameGoesOn) {
  Earn("Wheat", 120, 3);
  Load();
  auto token = Harrowick::EventHandler::OnSaveData.Subscribe([] { throw std::runtime_error("disk full"); });
  engine::LogCapture log;
  // Called directly instead of through a click, so the check covers CollectAll itself: the
  // exception from the save handler must not leave it. The Wheat is in the inventory by then, and
  // the failure is left in the log.
  EXPECT_NO_THROW(window->CollectAll());
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Wheat")), 3);
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().text, "SaveData after disciple collect all failed: disk full");
}

TEST_F(DisciplesWindow, TheCropGrowsThroughItsStagesWithTheCycle) {
  // The best rate is 1500 a minute, written as a product that undoes the 1 % share.
  Earn("Wheat", 60 * 0.25 * 100);  // 15 a minute: one every 4 seconds
  Load();
  engine::GameObject* town = engine::GameObject::Create("Town");
  DiscipleCropGrowth::CreateInTown(town, {"Wheat", "Oak Log"});
  Frames(1);
  // The plants come in the order of the names passed in, so the first is Wheat and the second Oak
  // Log, which is in the content but has not been earned here.
  auto crops = town->GetComponentsInChildren<DiscipleCropGrowth>(true);
  ASSERT_EQ(crops.size(), 2u);
  DiscipleCropGrowth* wheat = crops[0];
  EXPECT_EQ(wheat->generator.get(), manager->FindGenerator(ResourceManager::Find("Wheat")));
  const float start = wheat->generator->Progress();
  // Runs the rest of the present cycle and 0.05 s more. With a start of 0.1 s that is 3.95 s,
  // which leaves the new cycle at 0.05 s and the plant at its first stage.
  Seconds(4.0 - start + 0.05);  // a new cycle has begun
  EXPECT_EQ(wheat->currentStage, 0);
  // Now about 2.05 s into the 4 s cycle. The small excess from before puts the progress just past
  // the half, clear of the border between two stages.
  Seconds(2.0);
  EXPECT_EQ(wheat->currentStage, 2);
  // Without a disciple of its resource the other plant keeps its first picture and keeps looking.
  EXPECT_EQ(crops[1]->currentStage, -1);
  // Oak Log has no generator to find, and -1 is the stage index while none has been applied.
  EXPECT_EQ(crops[1]->generator.get(), nullptr);
}

}  // namespace
