/*
 * Turns meeting assets into prefabs of the current runtime and finds them by name. A lookup that
 * misses registers all the meetings and then tries once more. Registration stores a small builder
 * function, which later assembles the person, companions, chat point and task from the asset's
 * data.
 */
#include "world/tasks/kinds/MeetingTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "world/skills/Skill.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/kinds/MeetingData.h"
#include "world/tasks/kinds/TalkToNpcTask.h"
#include "world/ui/MeetingController.h"

namespace Dunmarrow::Tasks {

void MeetingTemplates::RegisterAll() {
  engine::Runtime& rt = engine::Runtime::Current();
  for (MeetingData* data : engine::ContentDatabase::LoadAll<MeetingData>("Meetings")) {
    if (rt.GetPrefab(data->name)) continue;  // already registered in this world
    // One problem is enough to skip the asset, and only the first is logged.
    if (auto problems = data->Validate(); !problems.empty()) {
      engine::Log::Error("Meeting template of \"{}\" skipped: {}", data->path, problems.front());
      continue;
    }
    const std::string name = data->name;
    // The builder keeps a plain pointer to the asset, so the asset must stay loaded as long as the
    // prefab can be built. The name is copied.
    rt.RegisterPrefab(name, [data, name] { return Build(*data, name); });
  }
}

const engine::Prefab* MeetingTemplates::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab(name)) return p;
  // Names already registered are skipped, but each further miss checks the unregistered assets
  // again and logs the broken ones again.
  RegisterAll();
  return rt.GetPrefab(name);
}

engine::GameObject* MeetingTemplates::Build(const MeetingData& data, const std::string& name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  root->SetActive(false);

  auto* renderer = root->AddComponent<engine::SpriteRenderer>();
  if (!data.idleFrames.empty()) renderer->setSprite(data.idleFrames.front());
  renderer->setSortingLayer(data.sortingLayer);
  // Without a controller no animator is added, and the sprite set above stays.
  if (const engine::AnimatorController* idle = data.IdleController()) {
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(idle);
  }

  for (size_t i = 0; i < data.companions.size(); ++i) {
    const auto& c = data.companions[i];
    engine::GameObject* go = engine::GameObject::Create("Companion" + std::to_string(i + 1), root);
    go->setLocalPosition(c.offset);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    if (!c.idleFrames.empty()) r->setSprite(c.idleFrames.front());
    r->setSortingLayer(data.sortingLayer);
    // The asset owns the controller and the animator gets a plain pointer, so people built from
    // the same asset share it.
    if (c.idle) go->AddComponent<engine::Animator>()->SetController(c.idle.get());
  }

  // A child of the person, so its offset is relative to them and it moves along with them.
  engine::GameObject* chat = engine::GameObject::Create("ChatPoint", root);
  chat->setLocalPosition(data.chatPoint);

  auto* task = root->AddComponent<TalkToNpcTask>();
  task->npcId = data.npcId;
  task->chatPoint = chat;
  task->meetingPrefab = &UI::MeetingController::GetPrefab();
  task->npcSprite = data.PortraitSprite();
  task->lines = data.lines;
  // A meeting without a task kind leaves the task's data and skill as they were.
  if (const TaskData* kind = data.task.get()) {
    task->taskData = kind;
    task->associatedSkill = kind->associatedSkill.get();
  }
  return root;
}

}  // namespace Dunmarrow::Tasks
