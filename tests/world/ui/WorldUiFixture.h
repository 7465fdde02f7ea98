/*
 * Gives each UI test a fresh world with content types, a canvas and an event system, and makes
 * test resources that the fixture itself owns. Tests get plain pointers, valid until TearDown. The
 * inventory and tracker are made only on request, so a test can choose when they come into being.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace world_ui_test {

// A world with the game's content types, a canvas, an event system and, on request, the
// inventory and the statistics tracker; resources are made in code.
class WorldUiFixture : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The content root and the sprites are shared by the whole process, so both are reset here to
    // keep one test's state out of the next.
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    canvas_ = engine::ui::UiFactory::CreateCanvas("Canvas");
    // Stops the event system from reading input by itself, so a real mouse or keyboard cannot
    // disturb a test.
    engine::ui::EventSystem::EnsureExists()->readInput = false;
  }
  void TearDown() override {
    // The world goes first, because its objects may still hold plain pointers to these resources.
    TestWorld::TearDown();
    resources_.clear();
    engine::Sprites::Clear();
  }
  engine::GameObject* canvas() const { return canvas_->gameObject(); }

  Dunmarrow::Upgrades::ResourceManager* MakeInventory() {
    return engine::GameObject::Create("ResourceManager")->AddComponent<Dunmarrow::Upgrades::ResourceManager>();
  }
  Dunmarrow::Stats::GameplayStatTracker* MakeTracker() {
    return engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  }
  Dunmarrow::Upgrades::Resource* MakeResource(const std::string& name, int id, bool disableAlterWisp = false) {
    auto r = std::make_unique<Dunmarrow::Upgrades::Resource>();
    r->name = name;
    r->resourceID = id;
    // Each id has its own pair of icons: id 1 uses 0 and 1, id 2 uses 2 and 3. Ids therefore start
    // at 1, and tests can tell resources apart by sprite.
    r->icon = "Fonts/FloatingTextIcons:" + std::to_string(2 * (id - 1));
    r->UnknownIcon = "Fonts/FloatingTextIcons:" + std::to_string(2 * (id - 1) + 1);
    r->DisableAlterWisp = disableAlterWisp;
    resources_.push_back(std::move(r));
    // The vector holds owning pointers, so this address stays valid when the vector grows.
    return resources_.back().get();
  }

 private:
  engine::ui::Canvas* canvas_ = nullptr;
  std::vector<std::unique_ptr<Dunmarrow::Upgrades::Resource>> resources_;
};

}  // namespace world_ui_test
