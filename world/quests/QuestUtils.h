#pragma once
#include <string_view>

namespace Dunmarrow::Quests {

class QuestData;

// Quest gates of content (tasks, drops, scene objects), answered from the save alone.
// No quest required counts as completed; without a loaded save nothing named is completed.
class QuestUtils {
 public:
  // True for an empty id; false without the persistent root; otherwise whether the save holds
  // a completed record for the id. Creates an empty quest map in the save when it is missing.
  static bool QuestCompleted(std::string_view questId);
  // The same for the quest's questId; no quest counts as completed.
  static bool QuestCompleted(const QuestData* quest);
};

}  // namespace Dunmarrow::Quests
