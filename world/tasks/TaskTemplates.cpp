/*
 * Turns the "template" blocks of task assets into object templates that can be built on demand.
 * RegisterAll parses each block once into Settings and registers a factory under the asset's
 * taskPrefab name; the factory later calls Build, which assembles the object without touching JSON
 * again. Parse rejects unknown kinds, and Build relies on that when it picks a branch.
 */
#include "world/tasks/TaskTemplates.h"

#include <algorithm>

#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprites.h"
#include "world/skills/Skill.h"
#include "world/tasks/FarmingTask.h"
#include "world/tasks/FishingTask.h"
#include "world/tasks/MiningTask.h"
#include "world/tasks/OpenChestTask.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/TaskProgressBar.h"
#include "world/tasks/WoodcuttingTask.h"

namespace Dunmarrow::Tasks {

namespace {

using nlohmann::json;

// A missing or null field counts as success and leaves out untouched, which is how the defaults in
// Settings survive. Only a value of the wrong type fails.
bool Text(const json& j, const char* key, std::string& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("template field \"") + key + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Unlike Text, this clears the target first, so a missing field yields an empty list. When a later
// element is not a string, the earlier ones stay in out.
bool TextList(const json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  out.clear();
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = std::string("template field \"") + key + "\" must be a list of sprite ids";
    return false;
  }
  for (auto& v : *it) {
    if (!v.is_string()) {
      error = std::string("template field \"") + key + "\" must hold only sprite ids";
      return false;
    }
    out.push_back(v.get<std::string>());
  }
  return true;
}

// Takes exactly two numbers; a missing field keeps the default, such as (-1, 0) for the walk
// point.
bool Point(const json& j, const char* key, engine::Vec2& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    error = std::string("template field \"") + key + "\" must be [x, y]";
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

const engine::Sprite* SpriteOrNull(const std::string& id) { return id.empty() ? nullptr : engine::Sprites::Get(id); }

// An empty id becomes a null entry instead of being dropped, so each sprite keeps the index of its
// id.
std::vector<const engine::Sprite*> Sprites(const std::vector<std::string>& ids) {
  std::vector<const engine::Sprite*> out;
  out.reserve(ids.size());
  for (auto& id : ids) out.push_back(SpriteOrNull(id));
  return out;
}

engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vec2 offset) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->setLocalPosition(offset);
  return go;
}

engine::SpriteRenderer* AddRenderer(engine::GameObject* go, const std::string& sprite, const std::string& layer,
                                    int order) {
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  if (!sprite.empty()) r->setSprite(sprite);
  r->setSortingLayer(layer);
  r->sortingOrder = order;
  return r;
}

}  // namespace

// Parse accepts exactly these names, case included. A new one also needs its own branch in Build,
// since the last branch there takes whatever the earlier ones did not match and makes a chest.
const std::vector<std::string>& TaskTemplates::Kinds() {
  static const std::vector<std::string> kinds{"Woodcutting", "Mining", "Fishing", "Farming", "Chest"};
  return kinds;
}

bool TaskTemplates::Parse(const json& block, Settings& out, std::string& error) {
  // Starting from fresh defaults keeps values of an earlier parse from leaking into this one.
  out = Settings();
  if (!block.is_object()) {
    error = "the task has no \"template\" block";
    return false;
  }
  // Evaluation stops at the first bad field, so the error names that one and the fields after it
  // keep their defaults.
  if (!Text(block, "kind", out.kind, error) || !Text(block, "sprite", out.sprite, error) ||
      !Text(block, "sortingLayer", out.sortingLayer, error) || !Text(block, "finishedSprite", out.finishedSprite, error) ||
      !TextList(block, "finishedSpriteOptions", out.finishedSpriteOptions, error) ||
      !TextList(block, "stages", out.stages, error) || !Text(block, "bedSprite", out.bedSprite, error) ||
      !Text(block, "associatedSkill", out.associatedSkill, error) || !Point(block, "walkPoint", out.walkPoint, error) ||
      !Point(block, "progressBar", out.progressBar, error))
    return false;
  // This also catches a block without a "kind", because the field is then still empty and matches
  // no name.
  const auto& kinds = Kinds();
  if (std::find(kinds.begin(), kinds.end(), out.kind) == kinds.end()) {
    error = "template \"kind\" must be one of Woodcutting, Mining, Fishing, Farming, Chest (not \"" + out.kind + "\")";
    return false;
  }
  return true;
}

// Empty ids are left out, but duplicates stay: a sprite that is both the main sprite and the first
// stage is listed twice.
std::vector<std::string> TaskTemplates::SpriteIds(const Settings& s) {
  std::vector<std::string> ids;
  auto add = [&](const std::string& id) {
    if (!id.empty()) ids.push_back(id);
  };
  add(s.sprite);
  add(s.finishedSprite);
  add(s.bedSprite);
  for (auto& id : s.finishedSpriteOptions) add(id);
  for (auto& id : s.stages) add(id);
  return ids;
}

void TaskTemplates::RegisterAll() {
  engine::Runtime& rt = engine::Runtime::Current();
  for (TaskData* data : engine::ContentDatabase::LoadAll<TaskData>("Tasks")) {
    if (data->taskPrefab.empty()) continue;
    // Declared inside the loop so that each asset parses into its own Settings.
    Settings s;
    if (!engine::JsonFields::ReadTemplateBlock(data->path, "Task",
                                               [&s](const json& block, std::string& error) { return Parse(block, s, error); }))
      continue;
    const std::string name = data->taskPrefab;
    // The settings and name are copied because the locals end with this iteration, while the
    // factory runs later. The asset is held by raw pointer and must outlive the registration.
    rt.RegisterPrefab(name, [data, s, name] { return Build(*data, s, name); });
  }
}

// Expects Settings that passed Parse. Each kind gets the same walk point and progress bar, then a
// branch adds its renderers and task component, and the shared fields are filled in at the end.
engine::GameObject* TaskTemplates::Build(const TaskData& data, const Settings& s, const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  // Switched off before anything is attached, so the object does not become active while its task
  // still lacks sprites, data or skill.
  root->SetActive(false);
  // A skill named in the template wins outright: the lookup's result is used as it is, without
  // falling back to the asset's own skill.
  const Skills::Skill* skill =
      s.associatedSkill.empty() ? data.associatedSkill.get()
                                : engine::ContentDatabase::FindByName<Skills::Skill>(s.associatedSkill);
  engine::GameObject* point = Child(root, "WalkPoint", s.walkPoint);
  TaskProgressBar* bar = TaskProgressBar::Create(root, s.progressBar);

  ContinuousTask* task = nullptr;
  if (s.kind == "Woodcutting") {
    auto* r = AddRenderer(root, s.sprite, s.sortingLayer, 0);
    auto* t = root->AddComponent<WoodcuttingTask>();
    t->cuttingPoint = point;
    t->spriteRenderer = r;
    t->stumpSprite = SpriteOrNull(s.finishedSprite);
    t->stumpSpriteOptions = Sprites(s.finishedSpriteOptions);
    task = t;
  } else if (s.kind == "Mining") {
    auto* r = AddRenderer(root, s.sprite, s.sortingLayer, 0);
    auto* t = root->AddComponent<MiningTask>();
    t->miningPoint = point;
    t->spriteRenderer = r;
    t->depletedSprite = SpriteOrNull(s.finishedSprite);
    t->depletedSpriteOptions = Sprites(s.finishedSpriteOptions);
    task = t;
  } else if (s.kind == "Fishing") {
    // The fishing task is given no renderer, so this sprite is set up here and not handed on.
    AddRenderer(root, s.sprite, s.sortingLayer, 0);
    auto* t = root->AddComponent<FishingTask>();
    t->fishingPoint = point;
    task = t;
  } else if (s.kind == "Farming") {
    // Bed, then wet soil over it, then the plant.
    AddRenderer(root, s.bedSprite, s.sortingLayer, 0);
    engine::GameObject* wet = Child(root, "WetSoil", {0, 0});
    // The bed sprite is drawn a second time with a tint and an alpha of 0.55, so the bed beneath
    // shows through. Sorting orders 0, 1 and 2 keep bed, wet soil and plant stacked within one
    // layer.
    auto* wetRenderer = AddRenderer(wet, s.bedSprite, s.sortingLayer, 1);
    wetRenderer->color = engine::Color{0.55f, 0.5f, 0.7f, 0.55f};
    engine::GameObject* plant = Child(root, "Plant", {0, 0});
    // The plant starts at its first growth stage, or shows the plain sprite when no stages are
    // given.
    auto* plantRenderer = AddRenderer(plant, s.stages.empty() ? s.sprite : s.stages.front(), s.sortingLayer, 2);
    auto* t = root->AddComponent<FarmingTask>();
    t->wateringPoint = point;
    t->spriteRenderer = plantRenderer;
    t->wetSpriteRenderer = wetRenderer;
    // Without stages the task keeps the list it was constructed with instead of having it replaced
    // by an empty one.
    if (!s.stages.empty()) t->growthStages = Sprites(s.stages);
    task = t;
  } else {
    // Only "Chest" gets here after Parse. The first stage, the closed lid, is the starting
    // picture, with the plain sprite as the fallback.
    auto* r = AddRenderer(root, s.stages.empty() ? s.sprite : s.stages.front(), s.sortingLayer, 0);
    auto* t = root->AddComponent<OpenChestTask>();
    t->openPoint = point;
    t->spriteRenderer = r;
    if (!s.stages.empty()) t->openStages = Sprites(s.stages);
    task = t;
  }
  // Every branch has set task by now, so it cannot be null. The task keeps a pointer to the asset,
  // not a copy, so the asset must outlive the objects built from it.
  task->taskData = &data;
  task->associatedSkill = skill;
  task->progressBar = bar;
  return root;
}

}  // namespace Dunmarrow::Tasks
