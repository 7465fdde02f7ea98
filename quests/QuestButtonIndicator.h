#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Dunmarrow::Quests {

class QuestManager;

// The badge on the quest log's button: shown while any active quest is ready to hand in.
class QuestButtonIndicator : public engine::Component {
 public:
  engine::Ref<engine::GameObject> indicatorImage;
  engine::Ref<QuestManager> questManager;

  // Puts the badge at the top-right corner of `button` (an object of the town's button row).
  static QuestButtonIndicator* Attach(engine::GameObject* button);

  void UpdateIndicator();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::EventToken handinToken_ = 0, loadToken_ = 0;
};

}  // namespace Dunmarrow::Quests
