/*
 * On destruction, takes the person out of the active meetings unless the dialogue was finished.
 */
#include "world/tasks/kinds/MeetingDialogueGuard.h"

#include "foundation/core/StaticReferences.h"

namespace Dunmarrow::Tasks {

void MeetingDialogueGuard::OnDestroy() {
  if (!finished && !npcId.empty()) Harrowick::SaveData::StaticReferences::ActiveNpcMeetings().erase(npcId);
}

}  // namespace Dunmarrow::Tasks
