/*
 * Gives quest tests a common fixture and the helpers to change and inspect its world. SetUp writes
 * the base content and creates the root, so from then on a test can add quests and edit the save.
 * Start creates the managers and runs two frames, after which the quests that may begin are
 * active. Helpers that go through the inventory or the quest manager need Start first, while those
 * that touch just the save work before it.
 */
#pragma once
// A world with a small content folder (resources, two enemy kinds, the quests a test writes),
// a persistent root whose save the test fills, the inventory, the statistics, the kill
// tracker and, on request, the quest manager with its log and tracker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "progression/ProgressionContent.h"
#include "quests/PinnedQuestUIManager.h"
#include "quests/QuestManager.h"
#include "quests/QuestUIManager.h"
#include "world/services/IBuffManager.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"

namespace quests_test {

using Dunmarrow::Quests::PinnedQuestUIManager;
using Dunmarrow::Quests::QuestData;
using Dunmarrow::Quests::QuestManager;
using Dunmarrow::Quests::QuestUIManager;
using Dunmarrow::Stats::EnemyKillTracker;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;
using Harrowick::SaveData::GameData;
using json = nlohmann::json;

// Records the quest rewards that open buff slots.
class SlotBuffs : public Dunmarrow::Services::IBuffManager {
 public:
  // Registers itself as the buff service on construction and withdraws in the destructor, so the
  // scope of the object decides how long it serves.
  SlotBuffs() { SetInstance(this); }
  ~SlotBuffs() override { ClearInstance(this); }
  // Adds up instead of overwriting, so a reward paid twice would show.
  void UnlockSlots(int count) override { slots += count; }
  void UnlockAutoSlots(int count) override { autoSlots += count; }
  int slots = 0, autoSlots = 0;
};

class QuestWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Must be set before the first Write, which builds its paths from it.
    contentDir_ = dataDir() / "content";
    Write("Resource Items/Wheat", {{"type", "Resource"}, {"resourceID", 1}});
    Write("Resource Items/Carrot", {{"type", "Resource"}, {"resourceID", 2}});
    Write("Resource Items/Bone", {{"type", "Resource"}, {"resourceID", 3}});
    Write("Enemies/Slime", {{"type", "EnemyData"}, {"enemyName", "Slime"}});
    Write("Enemies/Bat", {{"type", "EnemyData"}, {"enemyName", "Bat"}});
    engine::ContentDatabase::SetRoot(contentDir_);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Dunmarrow::Progression::RegisterContentTypes();
    // Off by default, so that a pin list holds what the test put there; tests of automatic pinning
    // switch it on themselves.
    engine::Prefs::SetInt(Harrowick::SaveData::StaticReferences::AutoPinActiveQuestsKey, 0);
    MakeRoot();
  }
  void TearDown() override {
    // The pointer is static and would otherwise still refer to this test's root when the next test
    // begins.
    Harrowick::Oracle::oracle = nullptr;
    TestWorld::TearDown();
    // The root folder is shared state too, so the next test must not find this one's content.
    engine::ContentDatabase::SetRoot({});
  }

  // Takes a path below the content folder without its extension and creates missing folders on the
  // way.
  void Write(const std::string& path, const json& j) {
    auto file = contentDir_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the root is set again.
    std::ofstream(file) << j.dump(2);
    engine::ContentDatabase::SetRoot(contentDir_);
  }
  // A quest file named after its id; `extra` adds or replaces fields.
  void Quest(const std::string& id, const json& requirements, const json& extra = json::object()) {
    // The id is also the file name, so it may contain only characters that a path allows.
    json j = {{"type", "QuestData"}, {"questId", id}, {"questName", id}, {"requirements", requirements}};
    for (auto& [k, v] : extra.items()) j[k] = v;
    Write("Quests/" + id, j);
  }

  Harrowick::Oracle* MakeRoot() {
    Harrowick::Oracle* root = nullptr;
    {
      // The inner block limits the life of the batch: the component is created and disabled while
      // it is open, and returned after it has closed.
      engine::ActivationBatch batch;
      root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      root->setEnabled(false);
    }
    return root;
  }
  static GameData& Save() { return Harrowick::Oracle::oracle->saveData; }
  static void Meet(const std::string& id) { Save().CompletedNpcTasks->insert(id); }
  // A record can be missing in two ways, with no entry for the id or with an entry that holds no
  // value, and both give null. The pointer leads into the save itself, so fetch it again after a
  // load.
  static GameData::QuestRecord* Record(const std::string& id) {
    auto it = Save().Quests->find(id);
    return it == Save().Quests->end() || !it->second ? nullptr : &*it->second;
  }
  static std::vector<std::string> Pins() {
    std::vector<std::string> out;
    // An entry without a value stays visible as a marker, so the length and order of the list are
    // kept.
    for (const auto& p : *Save().PinnedQuests) out.push_back(p.value_or("<absent>"));
    return out;
  }

  // The managers the quest manager takes at creation, then the manager; the log and the
  // tracker when asked.
  QuestManager* Start(bool withLog = false, bool withTracker = false) {
    inventory = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
    stats = engine::GameObject::Create("GameplayStatTracker")->AddComponent<GameplayStatTracker>();
    kills = engine::GameObject::Create("EnemyKillTracker")->AddComponent<EnemyKillTracker>();
    if (withLog || withTracker) canvas = engine::ui::UiFactory::CreateCanvas("UI")->gameObject();
    // The log is created before the quest manager and the tracker after it; both share the one
    // canvas.
    if (withLog) log = QuestUIManager::Create(canvas, true);
    manager = engine::GameObject::Create("QuestManager")->AddComponent<QuestManager>();
    if (withTracker) tracker = PinnedQuestUIManager::Create(canvas);
    // Runs the first frames here, so that callers can check active quests as soon as Start
    // returns.
    Frames(2);
    return manager;
  }

  static Resource* R(const std::string& name) { return ResourceManager::Find(name); }
  // The instance keys its kill counts by this pointer, so tests look the enemy up here to read
  // them.
  static const Dunmarrow::Enemies::EnemyData* E(const std::string& name) {
    return engine::ContentDatabase::FindByName<Dunmarrow::Enemies::EnemyData>(name);
  }
  bool Active(const std::string& id) const { return manager->IsQuestInProgress(id); }
  // False both for a quest that is not running and for one that is not finished, so a test that
  // must tell them apart also asks Active.
  bool Ready(const std::string& id) const {
    const auto* inst = manager->FindActive(id);
    return inst && inst->ReadyForTurnIn;
  }
  // Sets the stock to an exact amount by adding or spending the difference: with 10 held, Hold(4)
  // spends 6. The old amount is read once, so at most one of the two branches runs, and an equal
  // amount changes nothing.
  void Hold(const std::string& resource, double amount) {
    const double now = inventory->GetAmount(R(resource));
    if (amount > now) inventory->Add(R(resource), amount - now, false, false, false);
    if (amount < now) inventory->Spend(R(resource), now - amount);
  }

  std::filesystem::path contentDir_;
  ResourceManager* inventory = nullptr;
  GameplayStatTracker* stats = nullptr;
  EnemyKillTracker* kills = nullptr;
  // Stays null, like the log and the tracker, unless Start was asked for them.
  engine::GameObject* canvas = nullptr;
  QuestUIManager* log = nullptr;
  QuestManager* manager = nullptr;
  PinnedQuestUIManager* tracker = nullptr;
};

}  // namespace quests_test
