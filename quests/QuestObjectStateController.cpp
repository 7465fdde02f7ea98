/*
 * Ties town objects to quest progress. CreateForTown fills `entries`, each naming a quest and
 * lists of scene objects, and UpdateObjectStates walks them, asks whether the quest is completed
 * or active and sets the objects' activity to match. Start makes the first pass; the handlers
 * subscribed in OnEnable repeat it after a load or a hand-in. The static instance pointer is
 * paired with a life token, so it is not handed out after its object is gone.
 */
#include "quests/QuestObjectStateController.h"

#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "foundation/utilities/AssetCache.h"
#include "world/props/SpriteFlipbook.h"
#include "foundation/core/EventHandler.h"
#include "quests/QuestManager.h"
#include "world/quests/QuestData.h"
#include "world/quests/QuestUtils.h"

namespace Dunmarrow::Quests {

namespace {

// A linear search over the loaded quest assets: the first one with this id wins, and an unknown id
// gives null, which the callers take as a reason to skip the entry.
const QuestData* Quest(const std::string& id) {
  for (const QuestData* q : Harrowick::Utilities::AssetCache::GetAll<QuestData>("Quests"))
    if (q && q->questId == id) return q;
  return nullptr;
}

// The marker is a child of the person, 1.75 units above their origin, so it moves with them. It
// starts inactive and stays hidden until UpdateObjectStates finds its quest active.
engine::GameObject* Marker(engine::GameObject* person) {
  engine::GameObject* go = engine::GameObject::Create("Quest Marker", person);
  go->setLocalPosition({0, 1.75f});
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->setSprite("quests:marker");
  sr->setSortingLayer("Characters");
  sr->sortingOrder = 10;
  go->SetActive(false);
  return go;
}

}  // namespace

QuestObjectStateController* QuestObjectStateController::CreateForTown(engine::GameObject* town) {
  auto* ctrl = engine::GameObject::Create("QuestObjectStateController")->AddComponent<QuestObjectStateController>();
  if (!town) return ctrl;
  // Who gives which quests in town (the people of the town backdrop, by object name).
  const struct {
    const char* person;
    const char* quest;
  } givers[] = {
      {"Barkley", "Good Boy"},           {"Barkley", "Fetch!"},           {"Farmer", "Fields of Plenty"},
      {"Farmer", "Protect the Town"},    {"Old Timer", "Long Way Round"}, {"Ivan", "Meeting Ivan"},
      {"Ivan", "Hard Hitter"},           {"Ivan", "Deep Pockets"},        {"Witch", "Witch's Brew"},
      {"Witch", "Sparks and Smoke"},     {"Mildred", "Mildred"},
  };
  // Each row gets its own entry and marker, even for a repeated person: Ivan has three rows, so
  // three markers share one spot and each follows its own quest. The check comes before Marker is
  // called, so a skipped row leaves no stray object.
  for (const auto& g : givers) {
    engine::GameObject* person = town->FindChild(g.person);
    const QuestData* quest = Quest(g.quest);
    if (!person || !quest) continue;
    Entry e;
    e.quest = quest;
    e.enableWhileInProgress.emplace_back(Marker(person));
    ctrl->entries.push_back(std::move(e));
  }
  // Mildred's second entry, beside the marker entry from the table: one object shows until the
  // quest is complete and the other from then on. If either person is absent, the matching list
  // just stays empty.
  if (const QuestData* mildred = Quest("Mildred")) {
    Entry e;
    e.quest = mildred;
    if (engine::GameObject* alone = town->FindChild("Mildred")) e.enableUntilComplete.emplace_back(alone);
    if (engine::GameObject* caleb = town->FindChild("Caleb")) {
      engine::GameObject* withCaleb = engine::GameObject::Create("Mildred With Caleb", town);
      // Caleb's local position is used unchanged for a child of the town, which holds as long as
      // Caleb is placed in the town's own space too.
      withCaleb->setLocalPosition(caleb->localPosition() + engine::Vec2{-0.9f, -0.1f});
      auto* sr = withCaleb->AddComponent<engine::SpriteRenderer>();
      sr->setSprite("npcs:mildred_0");
      sr->setSortingLayer("Characters");
      auto* idle = withCaleb->AddComponent<UI::SpriteFlipbook>();
      idle->frames = {{"npcs:mildred_0", 2.2f}, {"npcs:mildred_1", 0.35f}};
      withCaleb->SetActive(false);
      e.disableUntilComplete.emplace_back(withCaleb);
    }
    ctrl->entries.push_back(std::move(e));
  }
  return ctrl;
}

void QuestObjectStateController::Awake() {
  instance_ = this;
  life_ = life();
}

void QuestObjectStateController::OnDestroy() {
  // Only the current instance clears the statics, so destroying an older controller does not wipe
  // a newer one that took over in Awake.
  if (Instance() == this) {
    instance_ = nullptr;
    life_.reset();
  }
}

void QuestObjectStateController::Start() {
  UpdateObjectStates();
}

void QuestObjectStateController::OnEnable() {
  // The handlers capture a raw `this`, so they also hold a weak life token and test it first: a
  // call that arrives after destruction does nothing.
  std::weak_ptr<int> alive = life();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) UpdateObjectStates();
      },
      this);
  handinToken_ = Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this, alive](const std::optional<std::string>&) {
        if (!alive.expired()) UpdateObjectStates();
      },
      this);
}

void QuestObjectStateController::OnDisable() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
  loadToken_ = handinToken_ = 0;
}

bool QuestObjectStateController::QuestInProgress(const std::string& questId) {
  QuestManager* manager = engine::Runtime::Current().FindObjectOfType<QuestManager>();
  return manager && manager->IsQuestInProgress(questId);
}

void QuestObjectStateController::UpdateObjectStates() {
  for (const Entry& e : entries) {
    // An entry without a quest counts as neither completed nor active. An object placed in several
    // lists of an entry ends with the state set by the last loop.
    const bool completed = e.quest && QuestUtils::QuestCompleted(e.quest->questId);
    const bool inProgress = e.quest && QuestInProgress(e.quest->questId);
    for (const auto& o : e.disableUntilComplete)
      if (engine::GameObject* go = o.get()) go->SetActive(completed);
    for (const auto& o : e.enableUntilComplete)
      if (engine::GameObject* go = o.get()) go->SetActive(!completed);
    for (const auto& o : e.enableWhileInProgress)
      if (engine::GameObject* go = o.get()) go->SetActive(inProgress);
  }
}

}  // namespace Dunmarrow::Quests
