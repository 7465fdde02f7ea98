#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"

namespace Dunmarrow::Quests {
class QuestData;
}

namespace Dunmarrow {

// Shows authored objects only in the town view or only during a run, each optionally only once
// a quest is completed. Every evaluation sets every listed object from the save and the run map.
class LocationObjectStateController : public Utilities::Singleton<LocationObjectStateController> {
 public:
  struct Entry {
    engine::Ref<engine::GameObject> gameObject;
    const Quests::QuestData* requiredQuest = nullptr;  // none: no condition
  };

  std::vector<Entry> enableInTown;  // shown only while no run map exists
  std::vector<Entry> enableInRun;   // shown only while a run map exists

  void UpdateObjectStates();
  // The same for a known location (the run loop knows it while switching views).
  void UpdateObjectStates(bool inRun);
  void OnQuestHandin(const std::optional<std::string>& questId);

  ~LocationObjectStateController() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  // A run map exists (the run loop is there and holds one).
  static bool InRun();

 private:
  engine::EventToken loadToken_ = 0;
  engine::EventToken handinToken_ = 0;
};

}  // namespace Dunmarrow
