// The cauldron and the disciples as a player meets them in the town: mix what the runs brought
// home, taste the stew, find the card in the collection and its bonus in the disciple's rate
// after a run; then close the game, let an hour pass and start again: the disciples' work of
// that hour waits, once.
#include <chrono>

#include "GameFixture.h"
#include "engine/storage/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/references/CauldronDrinkingUIReferences.h"
#include "foundation/ui/references/CauldronMixItemUIReferences.h"
#include "foundation/ui/references/CollectionItemUIReferences.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "progression/cauldron/CauldronManager.h"
#include "progression/cauldron/CauldronWindowUI.h"
#include "progression/cauldron/CollectionsWindowUI.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "quests/disciples/DiscipleGeneratorUIManager.h"
#include "world/resources/ResourceManager.h"
#include "world/services/IBuffManager.h"

using namespace app_test;
using Dunmarrow::Quests::DiscipleGenerationManager;
using Dunmarrow::Quests::DiscipleGenerator;
using Dunmarrow::UI::CauldronWindowUI;
using Dunmarrow::Upgrades::CauldronManager;
using Dunmarrow::Upgrades::ResourceManager;
using engine::ui::UiQuery;

namespace {

class CauldronScenario : public GameFixture {
 protected:
  void TearDown() override {
    engine::Clock::UseSystem();
    GameFixture::TearDown();
  }
  static CauldronWindowUI* Window() {
    auto all = engine::Runtime::Current().FindObjectsOfType<CauldronWindowUI>(true);
    return all.empty() ? nullptr : all[0];
  }
  static void Click(engine::ui::Button* b) { engine::ui::EventSystem::Click(b->gameObject()); }
  static Harrowick::SaveData::GameData& Save() { return Harrowick::Oracle::oracle->saveData; }
  // What a run's end leaves for a resource: it is earned, with its best rate per minute.
  static void Earned(const std::string& name, double bestPerMinute) {
    Harrowick::SaveData::GameData::ResourceEntry e;
    e.Earned = true;
    e.BestPerMinute = bestPerMinute;
    (*Save().Resources)[name] = e;
  }
  // Closes the game, lets `away` pass and starts it again on the same data folder.
  void Restart(std::chrono::seconds away = std::chrono::seconds(0)) {
    Quit();
    engine::Clock::Advance(away);
    engine::Runtime::Reset();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    Harrowick::Utilities::Pooling::PoolManager::Initialize();
    Dunmarrow::UI::UITicker::ResetStatics();
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
    Boot();
  }
};

TEST_F(CauldronScenario, MixTasteFindTheCardAndItsPowerInTheDisciplesRateAfterARun) {
  Boot();
  auto* inventory = ResourceManager::Instance();
  ASSERT_NE(inventory, nullptr);
  inventory->Add(ResourceManager::Find("Wheat"), 3000, false, false, false);
  inventory->Add(ResourceManager::Find("Carp"), 2000, false, false, false);

  ASSERT_TRUE(UiQuery::ClickButton("Cauldron"));
  Frames(2);
  CauldronWindowUI* window = Window();
  ASSERT_TRUE(window && window->gameObject()->activeInHierarchy());
  const auto mixable = window->MixableResources();
  ASSERT_GE(mixable.size(), 2u);
  Click(window->mixSlots[0]->selectButton.get());
  Click(window->mixSlots[1]->selectButton.get());
  ASSERT_TRUE(window->mixButton->IsInteractable());
  Click(window->mixButton.get());
  auto* cauldron = CauldronManager::Instance();
  ASSERT_NE(cauldron, nullptr);
  const double stew = cauldron->Stew();
  EXPECT_GT(stew, 10);
  EXPECT_EQ(inventory->GetAmount(mixable[0]), 0);

  ASSERT_TRUE(window->drinking->tasteButton->IsInteractable());
  Click(window->drinking->tasteButton.get());
  ASSERT_TRUE(RunUntil([&] { return !cauldron->IsTasting(); }, 60));
  const auto stats = cauldron->GetStatsSnapshot();
  EXPECT_EQ(stats.tastings, static_cast<int>(stew));
  ASSERT_GT(stats.cardsGained, 0);
  EXPECT_GT(cauldron->EvaXp() + cauldron->EvaLevel(), 1);
  EXPECT_NE(window->statsText->text().find("• Tastings: " + std::to_string(stats.tastings)), std::string::npos);

  // The wheat card, whatever the draws gave: make sure there is one, as a farming outcome would.
  if (cauldron->GetCountForId("RES:Wheat") == 0) cauldron->AddCardCount("RES:Wheat", 1);
  const int wheatCards = cauldron->GetCountForId("RES:Wheat");
  // The collection shows it, with its count.
  ASSERT_TRUE(UiQuery::ClickButton("Disciples"));
  Frames(3);
  auto collections = engine::Runtime::Current().FindObjectsOfType<Dunmarrow::UI::CollectionsWindowUI>(false);
  ASSERT_EQ(collections.size(), 1u);
  auto card = collections[0]->itemById.find("RES:Wheat");
  ASSERT_NE(card, collections[0]->itemById.end());
  EXPECT_EQ(card->second->countText->text(), std::to_string(wheatCards));

  // A run's end refreshes the rates: the wheat disciple works faster by the card's power.
  Earned("Wheat", 600);
  inventory->InvokeInventoryChanged();  // a new earned entry: the disciples rebuild
  Frames(3);
  ASSERT_TRUE(UiQuery::ClickButton("Disciples"));  // close the window before setting out
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Seconds(5);
  // An Eternal Boon card adds to the hero's stat in the run at once (count ^ exponent, here 1).
  const float damage = Dunmarrow::Hero::HeroStatSystem::GetSnapshot().damage;
  cauldron->AddCardCount("INF:Damage", 3);
  const float buffs = Dunmarrow::Services::IBuffManager::Get().DamageMultiplier();
  EXPECT_NEAR(Dunmarrow::Hero::HeroStatSystem::GetSnapshot().damage, damage + 3 * buffs, 1e-3);
  // The button answers once the hero is out of a fight.
  ASSERT_TRUE(RunUntil([] { return UiQuery::ClickButton("Return To Town"); }, 60));
  ASSERT_TRUE(RunUntil([&] { return !gm()->RunActive() && !gm()->CurrentMap(); }, 90));
  Frames(3);
  DiscipleGenerator* wheat = DiscipleGenerationManager::Instance()->FindGenerator(ResourceManager::Find("Wheat"));
  ASSERT_NE(wheat, nullptr);
  const double best = Save().Resources->at("Wheat")->BestPerMinute;
  const double share = Harrowick::SaveData::StaticReferences::DisciplePercent();
  EXPECT_GT(share, 0.01);  // the collections bonus of the unlocked groups
  EXPECT_NEAR(wheat->RatePerMinute(), best * share * cauldron->GetResourceAlterWispMultiplier("Wheat"), 1e-6);
  EXPECT_GT(cauldron->GetResourceAlterWispMultiplier("Wheat"), 1.0f);
}

TEST_F(CauldronScenario, TheDisciplesWorkWhileTheGameIsClosedAndTheCatchUpArrivesOnce) {
  const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  engine::Clock::SetFixed(start);
  Boot();
  Earned("Wheat", 600);  // 1 % of 600 a minute: one every 10 seconds
  ResourceManager::Instance()->Add(ResourceManager::Find("Wheat"), 1, false, false, false);
  Frames(3);
  ASSERT_NE(DiscipleGenerationManager::Instance()->FindGenerator(ResourceManager::Find("Wheat")), nullptr);

  Restart();  // closed and opened again at once: nothing waits yet
  auto stored = [] {
    DiscipleGenerator* g = DiscipleGenerationManager::Instance()->FindGenerator(ResourceManager::Find("Wheat"));
    return g ? g->Stored() : -1.0;
  };
  Frames(3);
  EXPECT_LT(stored(), 1);

  Restart(std::chrono::hours(1));
  Frames(3);
  const double share = Harrowick::SaveData::StaticReferences::DisciplePercent();
  const double expected = std::floor(3600 * 600 * share / 60);
  EXPECT_NEAR(stored(), expected, 1);

  // Starting again right away finds the same amount waiting, not a second hour.
  Restart();
  Frames(3);
  EXPECT_NEAR(stored(), expected, 1);

  // Collect All moves it into the inventory.
  ASSERT_TRUE(UiQuery::ClickButton("Disciples"));
  Frames(3);
  const double before = ResourceManager::Instance()->GetAmount(ResourceManager::Find("Wheat"));
  ASSERT_TRUE(UiQuery::ClickButton("Collect All"));
  EXPECT_GE(ResourceManager::Instance()->GetAmount(ResourceManager::Find("Wheat")), before + expected - 1);
  EXPECT_EQ(stored(), 0);
}

}  // namespace
