#pragma once
#include <string>
#include <vector>

#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskWorker.h"

namespace engine {
class Sprite;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::Tasks {

class MeetingDialogueGuard;

// A meeting with a person on the map. On arrival the hero opens the dialogue and the task is
// done at once (the task list removes it while the dialogue stays open); when the player
// closes the last line the person is recorded as met in the save, the quests hear of it and
// the meeting's experience is granted.
class TalkToNpcTask : public BaseTask {
 public:
  std::string npcId;  // the person's id ("Witch1")
  engine::Ref<engine::GameObject> chatPoint;
  const engine::Prefab* meetingPrefab = nullptr;  // the dialogue; the game's meeting popup when null
  const engine::Sprite* npcSprite = nullptr;      // portrait
  std::vector<std::string> lines;

  engine::GameObject* Target() override;
  bool IsComplete() const override { return talked_; }
  void StartTask() override;
  void OnArrival(Tasks::TaskWorker* hero) override;

  // The dialogue's finish callback.
  void OnMeetingFinished();

  bool Talked() const { return talked_; }
  engine::GameObject* MeetingInstance() const { return meetingInstance_.get(); }

 private:
  // Records the person as met and tells the quests; safe after the task object is gone.
  static void RecordMet(const std::string& id);

  bool talked_ = false;
  engine::Ref<engine::GameObject> meetingInstance_;
};

}  // namespace Dunmarrow::Tasks
