#include "world/sceneobjects/NpcObjectStateController.h"

#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"

namespace Dunmarrow::NPC {

bool NpcObjectStateController::IsMet(const std::string& npcId) {
  if (npcId.empty()) return false;
  // Read the save directly: before the first load there is no save and nobody is met.
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return false;
  const auto& met = root->saveData.CompletedNpcTasks;
  return met && met->count(std::optional<std::string>(npcId)) > 0;
}

void NpcObjectStateController::UpdateObjectStates() {
  for (const Entry& e : entries) {
    const bool met = IsMet(e.npcId);
    for (const auto& ref : e.disableUntilMet)
      if (engine::GameObject* go = ref.get()) go->SetActive(met);
    for (const auto& ref : e.enableUntilMet)
      if (engine::GameObject* go = ref.get()) go->SetActive(!met);
  }
}

// A world torn down without destroy hooks must not leave handlers behind on the static hub.
NpcObjectStateController::~NpcObjectStateController() { OnDisable(); }

void NpcObjectStateController::Awake() { Singleton::Awake(); }
void NpcObjectStateController::OnDestroy() { Singleton::OnDestroy(); }

void NpcObjectStateController::OnEnable() {
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this] { UpdateObjectStates(); }, this);
}

void NpcObjectStateController::OnDisable() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  loadToken_ = 0;
}

void NpcObjectStateController::Start() { UpdateObjectStates(); }

}  // namespace Dunmarrow::NPC
