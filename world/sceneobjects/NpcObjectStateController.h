#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"

namespace Dunmarrow::NPC {

// Shows or hides authored objects by whether the player has met a townsperson (the person's
// meeting id is in the save's completed meetings).
class NpcObjectStateController : public Utilities::Singleton<NpcObjectStateController> {
 public:
  struct Entry {
    std::string npcId;
    std::vector<engine::Ref<engine::GameObject>> disableUntilMet;  // hidden until met
    std::vector<engine::Ref<engine::GameObject>> enableUntilMet;   // shown until met
  };

  std::vector<Entry> entries;

  void UpdateObjectStates();
  // Whether the save's completed meetings hold the id; an empty id or no save is not met.
  static bool IsMet(const std::string& npcId);

  ~NpcObjectStateController() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::EventToken loadToken_ = 0;
};

}  // namespace Dunmarrow::NPC
