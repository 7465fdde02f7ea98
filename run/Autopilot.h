#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"

namespace Dunmarrow::Run {

// Plays the game as a player who watches: in town it picks a map (taking turns between the
// maps), presses its button, lets the hero work for a while (2 to 4 minutes of game time, drawn
// from the seed) or until he nears the reaper's line, then presses "Return To Town" and, after a
// look at the results, sets out again. After a fall it goes back to town from the death window.
// It presses the real buttons through the UI's event path. Each notable moment is told in one
// plain line. During a run it casts every buff whose slot is ready, pressing the slot. In town
// it hands in the quests that are ready before it sets out again, and it tells of each quest
// that starts.
class Autopilot : public engine::Component {
 public:
  using Printer = std::function<void(const std::string&)>;

  float minRunSeconds = 120;
  float maxRunSeconds = 240;
  // Game seconds spent in town (or looking at the death window) before going on.
  float townSeconds = 4;
  // Turns back this many metres before the reaper's line, as a watching player would.
  float reapMargin = 4;
  // Game seconds a meeting's dialogue is read before its button is pressed again.
  float readSeconds = 2.5f;
  // Told every notable moment; stdout when unset.
  Printer print;
  // Town chores of the town's machines (the disciples, the cauldron, the forge), done in that
  // order each time before setting out; each tells what it did through the printer it is given.
  std::vector<std::function<void(const Printer&)>> townErrands;

  void Seed(uint32_t seed) { rng_.InitState(seed == 0 ? 1u : seed); }

  // Minutes and seconds, "3:12".
  static std::string Clock(float seconds);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Say(const std::string& line);
  void PressMapButton();
  void PressRetreat();
  // Hands in every ready quest, in the quest manager's order; tells of each.
  void HandInQuests();
  // Tells of the quests that started since the last look (the first look names what is under way).
  void AnnounceQuests();
  // Reads an open meeting's dialogue through to the end, a line at a time.
  void ReadMeetings(float now);
  // Presses every run buff slot that can cast now.
  void CastReadyBuffs();
  // Tells each cast, hand-made or automatic, once the buff manager is there.
  void ListenToBuffs();
  engine::Rng rng_{1};
  int nextMap_ = 0;
  float townSince_ = -1;
  float deadSince_ = -1;
  float runSince_ = -1;
  float planned_ = 0;
  bool retreatPressed_ = false;
  engine::Ref<engine::Component> meeting_;
  float meetingPressedAt_ = -1;
  engine::EventToken begunToken_ = 0, finishedToken_ = 0, tierToken_ = 0;
  engine::Ref<engine::Component> journal_;
  engine::Ref<engine::Component> buffs_;
  engine::EventToken castToken_ = 0;
  std::set<std::string> announced_;
  bool questsSeen_ = false;
  float questsCheckedAt_ = -1;
};

}  // namespace Dunmarrow::Run
