#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Dunmarrow::Tasks {

// Rides on an open meeting dialogue. When the dialogue goes away without the player closing
// it (the run ended under it), the person no longer counts as being met right now, so the
// map may place them again.
class MeetingDialogueGuard : public engine::Component {
 public:
  std::string npcId;
  bool finished = false;

  void OnDestroy() override;
};

}  // namespace Dunmarrow::Tasks
