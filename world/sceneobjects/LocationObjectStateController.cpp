/*
 * Switches listed objects on or off from two facts: whether a run map exists and whether the
 * entry's quest is completed. Start, a loaded save and a quest hand-in each trigger a full pass
 * over both lists, so no result is carried over from an earlier pass. The event handlers live from
 * OnEnable to OnDisable, paired through the two tokens.
 */
#include "world/sceneobjects/LocationObjectStateController.h"

#include "foundation/core/EventHandler.h"
#include "world/quests/QuestData.h"
#include "world/quests/QuestUtils.h"
#include "world/services/IRunLoop.h"

namespace Dunmarrow {

bool LocationObjectStateController::InRun() {
  return Services::IRunLoop::Get().CurrentMap() != nullptr;
}

void LocationObjectStateController::UpdateObjectStates() { UpdateObjectStates(InRun()); }

void LocationObjectStateController::UpdateObjectStates(bool inRun) {
  auto apply = [](const std::vector<Entry>& entries, bool wantRun, bool inRun) {
    for (const Entry& e : entries) {
      engine::GameObject* go = e.gameObject.get();
      if (!go) continue;
      const bool done = !e.requiredQuest || Quests::QuestUtils::QuestCompleted(e.requiredQuest);
      // Both conditions must hold: in town an enableInRun entry gets false even when its quest is
      // completed.
      go->SetActive(done && inRun == wantRun);
    }
  };
  // The order matters for an object in both lists: the enableInRun result is applied last and
  // stands.
  apply(enableInTown, false, inRun);
  apply(enableInRun, true, inRun);
}

void LocationObjectStateController::OnQuestHandin(const std::optional<std::string>&) { UpdateObjectStates(); }

// A world torn down without destroy hooks must not leave handlers behind on the static hub.
LocationObjectStateController::~LocationObjectStateController() { OnDisable(); }

void LocationObjectStateController::Awake() { Singleton::Awake(); }
void LocationObjectStateController::OnDestroy() { Singleton::OnDestroy(); }

void LocationObjectStateController::OnEnable() {
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this] { UpdateObjectStates(); }, this);
  handinToken_ = Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this](const std::optional<std::string>& id) { OnQuestHandin(id); }, this);
}

void LocationObjectStateController::OnDisable() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
  // Zeroed because the destructor runs OnDisable again after an ordinary disable.
  loadToken_ = handinToken_ = 0;
}

void LocationObjectStateController::Start() { UpdateObjectStates(); }

}  // namespace Dunmarrow
