#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Dunmarrow::Quests {

class QuestData;

// Switches scene objects by quest state: objects that appear once a quest is handed in,
// objects that vanish then, and objects shown only while it is active. Applied at its first
// start and at every load and hand-in.
class QuestObjectStateController : public engine::Component {
 public:
  struct Entry {
    const QuestData* quest = nullptr;
    std::vector<engine::Ref<engine::GameObject>> disableUntilComplete;
    std::vector<engine::Ref<engine::GameObject>> enableUntilComplete;
    std::vector<engine::Ref<engine::GameObject>> enableWhileInProgress;
  };

  std::vector<Entry> entries;

  static QuestObjectStateController* Instance() { return life_.expired() ? nullptr : instance_; }

  // The town's entries: a marker over each townsperson while their quest is under way, and
  // Mildred, who leaves her spot by the house for Caleb's side once her quest is handed in.
  // `town` is the town backdrop's root; people it lacks are skipped.
  static QuestObjectStateController* CreateForTown(engine::GameObject* town);

  void UpdateObjectStates();
  // Whether the scene's quest manager has the quest active; false without one.
  static bool QuestInProgress(const std::string& questId);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::EventToken loadToken_ = 0, handinToken_ = 0;
  inline static QuestObjectStateController* instance_ = nullptr;
  inline static std::weak_ptr<int> life_;
};

}  // namespace Dunmarrow::Quests
