// The task assets: every reference resolves, every number is in range, every template builds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/draw/Sprites.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/map/TerrainSettings.h"
#include "world/quests/QuestData.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceDrop.h"
#include "world/tasks/ContinuousTask.h"
#include "world/tasks/TaskTemplates.h"
#include "world/tasks/TaskTestSupport.h"

namespace task_test {
namespace {

using Dunmarrow::Tasks::TaskTemplates;

// Loads the real task assets, so these tests can fail because of an edited data file with no code
// changed.
class TaskContentTest : public TaskWorld {
 protected:
  std::vector<TaskData*> LoadTasks() {
    // The capture has to be in place before loading. Each error logged meanwhile becomes a test
    // failure, so a faulty file cannot go unnoticed by merely being absent from the returned list.
    engine::LogCapture log;
    auto tasks = engine::ContentDatabase::LoadAll<TaskData>("Tasks");
    for (auto& e : log.entries())
      if (e.level == engine::LogLevel::Error) ADD_FAILURE() << e.text;
    return tasks;
  }
};

// Maps a template's kind to the skill its task must name. The two match except for Chest, which
// trains Looting. Looting is therefore a value here and not a key, which is why the range test
// accepts it separately. A new kind needs an entry, because the template test looks it up with
// at(), which throws when it is missing.
const std::map<std::string, std::string>& SkillOfKind() {
  static const std::map<std::string, std::string> m{{"Woodcutting", "Woodcutting"},
                                                    {"Mining", "Mining"},
                                                    {"Fishing", "Fishing"},
                                                    {"Farming", "Farming"},
                                                    {"Chest", "Looting"}};
  return m;
}

TEST_F(TaskContentTest, EveryKindOfWorkHasTasks) {
  std::map<std::string, int> perSkill;
  // Counts by the skill's name and not its pointer, so it works even while the skill asset itself
  // is absent.
  for (TaskData* t : LoadTasks()) ++perSkill[t->associatedSkill.name()];
  for (const char* skill : {"Woodcutting", "Mining", "Fishing", "Farming", "Looting"})
    EXPECT_GT(perSkill[skill], 0) << skill;
}

TEST_F(TaskContentTest, EveryTaskIsInRangeAndItsReferencesResolve) {
  // Both sets live across the whole loop, so insert reports an id or template already used by
  // another file.
  std::set<int> ids;
  std::set<std::string> prefabs;
  for (TaskData* t : LoadTasks()) {
    // Adds the asset's path to each failure below, since one loop covers all files.
    SCOPED_TRACE(t->path);
    EXPECT_FALSE(t->taskName.empty());
    EXPECT_GT(t->taskID, 0);
    EXPECT_TRUE(ids.insert(t->taskID).second) << "taskID " << t->taskID << " repeats";
    EXPECT_TRUE(prefabs.insert(t->taskPrefab).second) << "template " << t->taskPrefab << " repeats";
    EXPECT_GT(t->taskDuration, 0.0f);
    EXPECT_LT(t->taskDuration, 60.0f);
    EXPECT_TRUE(std::isfinite(t->xpForCompletion) && t->xpForCompletion >= 0);
    EXPECT_TRUE(std::isfinite(t->weight) && t->weight > 0);
    EXPECT_GE(t->minX, 0.0f);
    // The range must have some width. An open end is loaded as infinity and passes.
    EXPECT_GT(t->maxX, t->minX);
    EXPECT_GE(t->sfxInterval, 0.0f);
    EXPECT_FALSE(t->spawnTerrains.empty());
    for (const std::string& band : t->spawnTerrains)
      EXPECT_NE(engine::ContentDatabase::FindByName<Dunmarrow::MapGeneration::TerrainSettings>(band), nullptr) << band;
    EXPECT_NE(engine::Sprites::Get(t->taskIcon), nullptr) << t->taskIcon;
    // Skills come with their own assets; until then only the name is checked.
    EXPECT_TRUE(SkillOfKind().count(t->associatedSkill.name()) || t->associatedSkill.name() == "Looting")
        << t->associatedSkill.name();
    if (!engine::ContentDatabase::AssetsNamed(t->associatedSkill.name()).empty()) {
      EXPECT_NE(t->associatedSkill.get(), nullptr);
    }
    // An empty reference means no quest is required; a filled one has to resolve.
    if (!t->requiredQuest.empty()) {
      EXPECT_NE(t->requiredQuest.get(), nullptr) << t->requiredQuest.name();
    }

    ASSERT_FALSE(t->resourceDrops.empty());
    bool dropsAtMinX = false;
    for (const auto& d : t->resourceDrops) {
      EXPECT_NE(d.resource.get(), nullptr) << d.resource.name();
      EXPECT_GE(d.dropRange.x, 1);
      EXPECT_GE(d.dropRange.y, d.dropRange.x);
      EXPECT_GT(d.weight, 0.0f);
      EXPECT_GE(d.minX, 0.0f);
      // Unlike a task's range, a drop's range may be a single point.
      EXPECT_GE(d.maxX, d.minX);
      if (!d.requiredQuest.empty()) {
        EXPECT_NE(d.requiredQuest.get(), nullptr);
      }
      // With a task starting at 10, a drop ranging from 0 to 10 counts and one starting at 11 does
      // not. A drop tied to a quest does not count either, as the quest may still be open.
      if (d.minX <= t->minX && d.maxX >= t->minX && d.requiredQuest.empty()) dropsAtMinX = true;
    }
    EXPECT_TRUE(dropsAtMinX) << "a task placed at its first x would drop nothing";
    for (float c : t->additionalLootChances) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LE(c, 1.0f);
    }
  }
}

TEST_F(TaskContentTest, EveryTemplateBuildsTheTaskOfItsKind) {
  for (TaskData* t : LoadTasks()) {
    SCOPED_TRACE(t->path);
    // The template is read from the raw file, so Parse can report a bad field before a prefab is
    // built from it.
    const nlohmann::json* file = engine::ContentDatabase::Json(t->path);
    ASSERT_NE(file, nullptr);
    TaskTemplates::Settings s;
    std::string error;
    ASSERT_TRUE(file->contains("template"));
    ASSERT_TRUE(TaskTemplates::Parse(file->at("template"), s, error)) << error;
    EXPECT_EQ(SkillOfKind().at(s.kind), t->associatedSkill.name());
    for (const std::string& id : TaskTemplates::SpriteIds(s)) EXPECT_NE(engine::Sprites::Get(id), nullptr) << id;

    const engine::Prefab* prefab = t->TaskPrefab();
    ASSERT_NE(prefab, nullptr);
    // Fetched through the pool, so the template's factory runs and the finished object is what
    // gets checked.
    engine::GameObject* obj = Harrowick::Utilities::Pooling::PoolManager::Get(*prefab);
    ASSERT_NE(obj, nullptr);
    auto* task = obj->GetComponent<ContinuousTask>();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->taskData, t);
    // The target must be a separate object; a task that targets itself offers no spot beside it.
    EXPECT_NE(task->Target(), obj) << "the hero needs a place to stand";
    EXPECT_NE(task->progressBar.get(), nullptr);
    // The bar starts hidden, since arrival is what shows it.
    EXPECT_FALSE(task->progressBar->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(task->TaskDuration(), t->taskDuration);
  }
}

TEST_F(TaskContentTest, ABrokenTemplateIsReportedWithItsFieldAndSkipped) {
  TaskTemplates::Settings s;
  std::string error;
  EXPECT_FALSE(TaskTemplates::Parse(nlohmann::json{{"kind", "Juggling"}}, s, error));
  EXPECT_NE(error.find("kind"), std::string::npos);
  // The kind is valid here, so the error has to come from walkPoint.
  EXPECT_FALSE(TaskTemplates::Parse(nlohmann::json{{"kind", "Mining"}, {"walkPoint", "left"}}, s, error));
  EXPECT_NE(error.find("walkPoint"), std::string::npos);
  // A document that is not an object must be refused with false, not with an exception.
  EXPECT_FALSE(TaskTemplates::Parse(nlohmann::json::array(), s, error));
  // The kind alone is enough; the other fields have defaults.
  EXPECT_TRUE(TaskTemplates::Parse(nlohmann::json{{"kind", "Mining"}}, s, error));
}

TEST_F(TaskContentTest, ABrokenTaskFileNamesTheField) {
  TaskData d;
  std::string error;
  EXPECT_FALSE(d.Load(nlohmann::json{{"taskDuration", "long"}}, error));
  EXPECT_NE(error.find("taskDuration"), std::string::npos);
  TaskData e;
  // A fractional id is refused and not cut to 1, which could clash with another task.
  EXPECT_FALSE(e.Load(nlohmann::json{{"taskID", 1.5}}, error));
  EXPECT_NE(error.find("taskID"), std::string::npos);
  TaskData f;
  // The fault sits inside an entry of the list, but the message has to name at least the outer
  // field.
  EXPECT_FALSE(f.Load(nlohmann::json{{"resourceDrops", {{{"resource", 3}}}}}, error));
  EXPECT_NE(error.find("resourceDrops"), std::string::npos);
  TaskData g;
  // JSON has no literal for infinity, so null stands for a range without an end. The weight is
  // left out and falls back to 1.
  EXPECT_TRUE(g.Load(nlohmann::json{{"taskName", "Bush"}, {"maxX", nullptr}}, error));
  EXPECT_TRUE(std::isinf(g.maxX));
  EXPECT_FLOAT_EQ(g.weight, 1.0f);
}

}  // namespace
}  // namespace task_test
