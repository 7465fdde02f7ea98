/*
 * Runs a meeting in two stages. Arrival opens the dialogue, marks the person as being met and
 * completes the task; closing the dialogue later calls back to record them as met and tell the
 * quests. Experience is granted only when the task object still exists and still belongs to the
 * same person.
 */
#include "world/tasks/kinds/TalkToNpcTask.h"
#include "world/tasks/TaskWorker.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "world/services/IRunLoop.h"
#include "world/tasks/kinds/IQuestManager.h"
#include "world/tasks/kinds/MeetingDialogueGuard.h"
#include "world/ui/MeetingController.h"

namespace Dunmarrow::Tasks {

using Harrowick::SaveData::StaticReferences;

engine::GameObject* TalkToNpcTask::Target() {
  engine::GameObject* p = chatPoint.get();
  return p ? p : gameObject();
}

// Resets the task for another use. It lets go of the old dialogue without destroying it.
void TalkToNpcTask::StartTask() {
  meetingInstance_.reset();
  talked_ = false;
  if (!npcId.empty()) StaticReferences::ActiveNpcMeetings().erase(npcId);
}

void TalkToNpcTask::OnArrival(Tasks::TaskWorker* hero) {
  // While an earlier dialogue is still held, a second arrival does not open another.
  if (meetingPrefab && !meetingInstance_) {
    // The run's meeting parent; the top level without a run loop.
    engine::GameObject* parent = Services::IRunLoop::Get().MeetingParent();
    if (engine::GameObject* go = engine::Instantiate(*meetingPrefab, parent)) {
      meetingInstance_ = go;
      auto* guard = go->AddComponent<MeetingDialogueGuard>();
      guard->npcId = npcId;
      if (auto* dialogue = go->GetComponent<UI::MeetingController>()) {
        // The task object goes back to its pool while the dialogue is open (and may be gone
        // with the map when it closes), so the callback holds handles, not the task.
        engine::Ref<TalkToNpcTask> self(this);
        engine::Ref<MeetingDialogueGuard> guardRef(guard);
        std::string id = npcId;
        dialogue->Init(npcSprite, lines, [self, guardRef, id] {
          // Set before the dialogue is destroyed, so the guard leaves the active meetings alone.
          if (MeetingDialogueGuard* g = guardRef.get()) g->finished = true;
          // A reused task may carry another person's id by now. Comparing it with the copied id
          // keeps that person from being recorded or rewarded for this dialogue.
          if (TalkToNpcTask* task = self.get(); task && task->npcId == id)
            task->OnMeetingFinished();
          else if (!id.empty())
            RecordMet(id);
        });
      }
    }
  }
  // Set before the notification, so a listener that asks IsComplete gets true. This happens even
  // when no dialogue could be opened.
  talked_ = true;
  if (!npcId.empty()) StaticReferences::ActiveNpcMeetings().insert(npcId);
  NotifyCompleted();
}

void TalkToNpcTask::OnMeetingFinished() {
  if (!npcId.empty()) RecordMet(npcId);
  GrantCompletionXP();
}

void TalkToNpcTask::RecordMet(const std::string& id) {
  // The active mark goes whether or not a save is loaded.
  StaticReferences::ActiveNpcMeetings().erase(id);
  if (Harrowick::Oracle::oracle) {
    auto& met = StaticReferences::CompletedNpcTasks();
    // The set of met people is optional and is created at the first meeting.
    if (!met) met.emplace();
    met->insert(id);
  } else {
    engine::Log::Warning("Met \"{}\" while no save is loaded; the meeting is not recorded.", id);
  }
  if (auto* quests = engine::Runtime::Current().FindObjectOfType<IQuestManager>()) quests->OnNpcMet(id);
}

}  // namespace Dunmarrow::Tasks
