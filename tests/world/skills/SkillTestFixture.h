/*
 * Gives skill tests a world built from files they write themselves. SetUp points the content
 * database at a fresh folder, the write helpers fill it with JSON, and the find helpers load typed
 * assets back by name. A test that needs saved progress calls MakeRoot and stores records in its
 * save data before it makes a controller, so that they are there to be read. The root pointer, the
 * spawner hook, the content root and the sprites are shared static state, which TearDown resets.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/draw/Sprites.h"
#include "foundation/core/Oracle.h"
#include "world/skills/MilestoneWispSpawner.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/services/StatUpgrade.h"

namespace skills_test {

// A world whose content root is a temporary folder the test writes skill and stat files into,
// with a save root (Oracle) on request.
class SkillFixture : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    contentDir_ = dataDir() / "content";
    // The base SetUp has to run first, because the folder is placed under its dataDir().
    std::filesystem::create_directories(contentDir_);
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    engine::ContentDatabase::SetRoot(contentDir_);
  }
  void TearDown() override {
    // Static pointers and hooks are cleared before the base teardown, so none of them carries over
    // into the next test.
    Harrowick::Oracle::oracle = nullptr;
    Dunmarrow::Skills::MilestoneWispSpawner::ClearHook();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    TestWorld::TearDown();
  }

  // Writes content/<path>.json; the database forgets what it read so the file is seen.
  void Write(const std::string& path, const nlohmann::json& j) {
    std::filesystem::path file = contentDir_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the database is reset.
    std::ofstream(file) << j.dump(2);
    engine::ContentDatabase::SetRoot(contentDir_);
  }
  void WriteStat(const std::string& name) {
    Write("Upgrades/" + name, {{"type", "StatUpgrade"}, {"baseValue", 1}, {"statIncreasePerLevel", 1}});
  }
  // A skill with the default curve (10 x L^1.5) and these milestones.
  void WriteSkill(const std::string& name, nlohmann::json milestones = nlohmann::json::array(),
                  nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json j = {{"type", "Skill"}, {"skillName", name}, {"milestones", milestones}};
    // Extra keys go in last, so they can replace the type, name or milestones set above as well as
    // add fields.
    for (auto& [k, v] : extra.items()) j[k] = v;
    Write("Skills/" + name, j);
  }
  static const Dunmarrow::Skills::Skill* FindSkill(const std::string& name) {
    return engine::ContentDatabase::FindByName<Dunmarrow::Skills::Skill>(name);
  }
  static const Dunmarrow::Upgrades::StatUpgrade* FindStat(const std::string& name) {
    return engine::ContentDatabase::FindByName<Dunmarrow::Upgrades::StatUpgrade>(name);
  }

  Harrowick::Oracle* MakeRoot() {
    auto* go = engine::GameObject::Create("Oracle");
    // The object is switched off before the component is added and stays off, so the static
    // pointer is set by hand below.
    go->SetActive(false);
    auto* root = go->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = root;
    return root;
  }
  Dunmarrow::Skills::SkillController* MakeController(std::vector<const Dunmarrow::Skills::Skill*> skills,
                                                      const Dunmarrow::Skills::Skill* combat = nullptr) {
    auto* go = engine::GameObject::Create("SkillController");
    // Fields are filled while the object is inactive, so code that runs on activation sees the
    // whole skill list.
    go->SetActive(false);
    auto* c = go->AddComponent<Dunmarrow::Skills::SkillController>();
    c->skills = std::move(skills);
    c->combatSkill = combat;
    go->SetActive(true);
    return c;
  }
  static Harrowick::SaveData::GameData::SkillProgress Record(int level, float xp, std::vector<std::string> ids = {}) {
    Harrowick::SaveData::GameData::SkillProgress r;
    r.Level = level;
    r.CurrentXP = xp;
    // The list is made present even when no ids are given, which keeps an empty list distinct from
    // an absent one.
    r.Milestones.emplace();
    for (auto& id : ids) r.Milestones->emplace_back(id);
    return r;
  }

 private:
  std::filesystem::path contentDir_;
};

}  // namespace skills_test
