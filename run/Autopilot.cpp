/*
 * Plays the game without a person by clicking its own buttons and tells in short lines what
 * happens. Update decides by the state of the game: in town it waits, does errands, hands in
 * quests and picks a map; on a map it reads meetings, casts ready buffs and retreats in time;
 * after a fall it goes home. Start subscribes to the run journal, whose events supply the lines
 * about runs and tiers. The timers share one convention: a negative value means not started, and
 * leaving a state sets its timer back.
 */
#include "run/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/content/ContentDatabase.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "run/GameManager.h"
#include "run/MapTitles.h"
#include "run/RunJournal.h"
#include "run/RunView.h"
#include "world/quests/QuestData.h"
#include "world/services/IBuffManager.h"
#include "world/services/IQuestService.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/kinds/MeetingData.h"
#include "world/tasks/kinds/MeetingDialogueGuard.h"
#include "world/ui/MeetingController.h"
#include "actors/hero/HeroController.h"

namespace Dunmarrow::Run {

namespace {

// Rounds halves up, so 2.5 becomes 3 and 2.4 becomes 2.
std::string Whole(double v) { return engine::NumberFormat::N(std::floor(v + 0.5), 0); }

// Sorts a copy, because the entry belongs to the journal. The five largest are named and the rest
// counted: seven kinds end in " and 2 more kinds".
std::string Gathered(const RunJournal::Entry& e) {
  auto list = e.gathered;
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string s;
  const size_t shown = std::min<size_t>(list.size(), 5);
  for (size_t i = 0; i < shown; ++i) {
    if (i) s += ", ";
    s += Whole(list[i].second) + " " + list[i].first;
  }
  if (const size_t more = list.size() - shown; more > 0)
    s += " and " + std::to_string(more) + (more == 1 ? " more kind" : " more kinds");
  return s;
}

// The quest's definition by its id, for its name and reward text.
const Quests::QuestData* FindQuest(const std::string& id) {
  for (const Quests::QuestData* q : engine::ContentDatabase::LoadAll<Quests::QuestData>("Quests"))
    if (q->questId == id) return q;
  return nullptr;
}

// An unknown quest, or one without a name, is shown by its id.
std::string QuestName(const std::string& id) {
  const Quests::QuestData* q = FindQuest(id);
  return "\"" + (q && !q->questName.empty() ? q->questName : id) + "\"";
}

}  // namespace

// Rounds before splitting, so 59.6 gives "1:00" and not "0:60". Minutes run on past an hour, 3725
// gives "62:05", and negative time counts as 0.
std::string Autopilot::Clock(float seconds) {
  const int total = std::max(0, static_cast<int>(std::floor(seconds + 0.5f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", total / 60, total % 60);
  return buf;
}

void Autopilot::Say(const std::string& line) {
  if (print) {
    print(line);
    return;
  }
  std::printf("%s\n", line.c_str());
  // Flushed line by line, so a reader of piped output sees each line as it happens.
  std::fflush(stdout);
}

void Autopilot::Start() {
  RunJournal* journal = RunJournal::Instance();
  if (!journal) return;
  // Kept so that OnDestroy can take the handlers off this same journal.
  journal_ = journal;
  begunToken_ = journal->RunBegun.Subscribe(
      [this](const RunJournal::Entry& e) {
        // Every run gets its own length, also one started again after a fall.
        runSince_ = engine::Time::time();
        planned_ = rng_.Range(minRunSeconds, maxRunSeconds);
        retreatPressed_ = false;
        Say("Run " + std::to_string(e.number) + " on " + e.mapTitle + ": set out from town.");
      },
      this);
  finishedToken_ = journal->RunFinished.Subscribe(
      [this](const RunJournal::Entry& e) {
        std::string line = "Run " + std::to_string(e.number) + " ended: " + RunJournal::Describe(e.ending) +
                           " after " + Clock(e.duration) + " with " + Whole(e.distance) + " m";
        line += e.tasks == 1 ? "; 1 task done" : "; " + std::to_string(e.tasks) + " tasks done";
        if (e.kills > 0) line += ", " + std::to_string(e.kills) + (e.kills == 1 ? " kill" : " kills");
        line += e.gathered.empty() ? "; gathered nothing" : "; gathered " + Gathered(e);
        // A bonus below 0.5 would round to "+0", so it is left out.
        if (e.bonusTotal >= 0.5) line += "; retreat bonus +" + Whole(e.bonusTotal);
        Say(line + ".");
      },
      this);
  tierToken_ = journal->TierRaised.Subscribe(
      [this](const std::string& resource, int tier) {
        Say(resource + " reached tier " + std::to_string(tier) + ": every gain of it is larger from now on.");
      },
      this);
}

// The managers may be gone before this component; the casts then give null and there is nothing to
// unsubscribe from.
void Autopilot::OnDestroy() {
  if (auto* buffs = dynamic_cast<Services::IBuffManager*>(buffs_.get())) buffs->OnBuffCast.Unsubscribe(castToken_);
  if (auto* journal = dynamic_cast<RunJournal*>(journal_.get())) {
    journal->RunBegun.Unsubscribe(begunToken_);
    journal->RunFinished.Unsubscribe(finishedToken_);
    journal->TierRaised.Unsubscribe(tierToken_);
  }
}

void Autopilot::Update() {
  GameManager* gm = GameManager::Instance();
  // While a start or a return is under way the screens are changing, so nothing is clicked and no
  // timer moves.
  if (!gm || gm->StartInProgress() || gm->ReturnInProgress()) return;
  const float now = engine::Time::time();

  // A look at the quest list once a second of game time: new quests come from meetings.
  if (questsCheckedAt_ < 0 || now - questsCheckedAt_ >= 1) {
    questsCheckedAt_ = now;
    AnnounceQuests();
  }

  const bool inTown = !gm->CurrentMap() && gm->tavernUI && gm->tavernUI->activeInHierarchy();
  if (inTown) {
    if (townSince_ < 0) townSince_ = now;
    if (now - townSince_ >= townSeconds) {
      // Set back before the visit's work, so if no map button can be pressed, the wait starts over
      // and errands, quests and maps are tried again.
      townSince_ = -1;
      const Printer say = [this](const std::string& line) { Say(line); };
      // Errands and hand-ins come before the map button, since that click leaves town. Empty
      // errands are skipped.
      for (const auto& errand : townErrands)
        if (errand) errand(say);
      HandInQuests();
      PressMapButton();
    }
    return;
  }
  townSince_ = -1;
  // Stands before the test for an active run, so an open dialogue is read on even when the run is
  // not active.
  ReadMeetings(now);
  if (!gm->RunActive()) {
    // Fallen: a moment at the death window, then home to choose the next map.
    engine::ui::Button* home = gm->deathReturnButton.get();
    if (gm->HeroDead() && home && home->gameObject()->activeInHierarchy()) {
      if (deadSince_ < 0) deadSince_ = now;
      if (now - deadSince_ >= townSeconds && home->IsInteractable()) {
        // Set back before the click, so if the death window stays open, the button is pressed
        // again after another wait.
        deadSince_ = -1;
        engine::ui::EventSystem::Click(home->gameObject());
      }
    }
    return;
  }
  deadSince_ = -1;
  ListenToBuffs();
  CastReadyBuffs();
  // Covers a run whose beginning was not heard from the journal, so that it gets a planned length
  // too.
  if (runSince_ < 0) {
    runSince_ = now;
    planned_ = rng_.Range(minRunSeconds, maxRunSeconds);
    retreatPressed_ = false;
  }
  // One press a run is enough; the flag is cleared when the next run begins.
  if (retreatPressed_) return;
  bool nearReaper = false;
  if (auto* tracker = Stats::GameplayStatTracker::Instance(); tracker && gm->RunHero()) {
    const Services::IBuffManager& buffs = Services::IBuffManager::Get();
    // With a maximum of 1000, a multiplier of 1.2 and a flat bonus of 50 the reach is 1250, and a
    // margin of 30 sends the hero home from x = 1220. A reach of 0 sets no limit, and the planned
    // time alone decides.
    const float reach = tracker->MaxRunDistance() * buffs.MaxDistanceMultiplier() + buffs.MaxDistanceFlatBonus();
    nearReaper = reach > 0 && gm->RunHero()->gameObject()->position().x >= reach - reapMargin;
  }
  if (nearReaper || now - runSince_ >= planned_) PressRetreat();
}

void Autopilot::ListenToBuffs() {
  // Only a manager in the scene: the neutral one never casts.
  Services::IBuffManager* buffs = &Services::IBuffManager::Get();
  auto* component = dynamic_cast<engine::Component*>(buffs);
  // Called every frame of a run, so a manager already listened to is passed over; otherwise each
  // cast would be told many times.
  if (!component || component == buffs_.get()) return;
  buffs_ = component;
  castToken_ = buffs->OnBuffCast.Subscribe(
      [this, buffs](const Buffs::BuffRecipe* recipe, bool isAuto) {
        const std::string name = buffs->BuffName(recipe);
        if (name.empty()) return;
        Say(isAuto ? name + " cast itself from its auto-cast slot." : "Cast " + name + ".");
      },
      this);
}

// An interactable slot button counts as ready, so the readiness rules stay with the game's screen
// and are not repeated here. All ready slots are clicked in the same frame.
void Autopilot::CastReadyBuffs() {
  GameManager* gm = GameManager::Instance();
  engine::GameObject* screen = gm ? gm->mapUI.get() : nullptr;
  const RunView* view = screen ? screen->GetComponent<RunView>() : nullptr;
  if (!view) return;
  for (const auto& ref : view->buffSlots) {
    const References::UI::BuffSlotUIReferences* slot = ref.get();
    engine::ui::Button* button = slot ? slot->activateButton.get() : nullptr;
    if (button && button->IsInteractable() && button->gameObject()->activeInHierarchy())
      engine::ui::EventSystem::Click(button->gameObject());
  }
}

// Works in two steps over several frames. The first call that finds a dialogue remembers it, tells
// who was met and starts the reading time; later calls press the button, until the remembered
// dialogue is gone.
void Autopilot::ReadMeetings(float now) {
  auto* open = dynamic_cast<UI::MeetingController*>(meeting_.get());
  if (!open) {
    // Dialogues open under the run's meeting parent: look there, not through the whole scene.
    GameManager* gm = GameManager::Instance();
    engine::GameObject* parent = gm ? gm->MeetingParent() : nullptr;
    open = parent ? parent->GetComponentInChildren<UI::MeetingController>() : nullptr;
    if (!open) return;
    meeting_ = open;
    meetingPressedAt_ = now;
    // The best name wins: the display name from the meeting data, else the guard's npcId, else
    // "someone".
    std::string who = "someone";
    if (auto* guard = open->GetComponent<Tasks::MeetingDialogueGuard>(); guard && !guard->npcId.empty()) {
      who = guard->npcId;
      for (const Tasks::MeetingData* m : engine::ContentDatabase::LoadAll<Tasks::MeetingData>("Meetings"))
        if (m->npcId == guard->npcId && !m->displayName.empty()) who = m->displayName;
    }
    Say("Met " + who + " on the way.");
    return;
  }
  engine::ui::Button* button = open->meetButton.get();
  if (!button || now - meetingPressedAt_ < readSeconds) return;
  // The reading time starts over with each press, so whatever the dialogue shows next stays up for
  // readSeconds too.
  meetingPressedAt_ = now;
  engine::ui::EventSystem::Click(button->gameObject());
}

void Autopilot::HandInQuests() {
  Services::IQuestService& quests = Services::IQuestService::Get();
  // Each hand-in may make the next one ready (or start a follow-up that is ready at once).
  for (int round = 0; round < 8; ++round) {
    const std::vector<std::string> ready = quests.ReadyQuestIds();
    bool any = false;
    for (const std::string& id : ready) {
      if (!quests.TurnIn(id)) continue;
      any = true;
      const Quests::QuestData* q = FindQuest(id);
      std::string line = "Handed in " + QuestName(id);
      if (q && !q->rewardDescription.empty()) line += ": " + q->rewardDescription;
      Say(line + ".");
    }
    if (!any) break;
    // Follow-up quests are told right after the hand-in that started them, ahead of the next round
    // and the next timed look.
    AnnounceQuests();
  }
}

void Autopilot::AnnounceQuests() {
  // The first list read is the one announced as already under way: only a real manager's.
  Services::IQuestService* quests = Services::IQuestService::Instance();
  if (!quests) return;
  const std::vector<std::string> active = quests->ActiveQuestIds();
  if (!questsSeen_) {
    // Set even when the list is empty, so quests that come later are told as new.
    questsSeen_ = true;
    announced_.insert(active.begin(), active.end());
    if (active.empty()) return;
    std::string line = active.size() == 1 ? "Quest under way: " : "Quests under way: ";
    for (size_t i = 0; i < active.size(); ++i) line += (i ? ", " : "") + QuestName(active[i]);
    Say(line + ".");
    return;
  }
  for (const std::string& id : active) {
    // The insert fails for an id already told, so a quest is announced once even if it leaves the
    // list and comes back.
    if (!announced_.insert(id).second) continue;
    Say("New quest: " + QuestName(id) + ".");
  }
}

// Goes through the maps in turn and skips buttons that can't be pressed. With three maps and
// nextMap_ at 2, a closed map 2 leads on to map 0, and nextMap_ becomes (2 + 1 + 1) % 3 = 1. With
// no buttons the loop doesn't run, so there is no division by zero.
void Autopilot::PressMapButton() {
  GameManager* gm = GameManager::Instance();
  const int count = static_cast<int>(gm->generationButtons.size());
  for (int tries = 0; tries < count; ++tries) {
    const auto& entry = gm->generationButtons[static_cast<size_t>((nextMap_ + tries) % count)];
    engine::ui::Button* button = entry.button.get();
    if (!button || !button->IsInteractable() || !button->gameObject()->activeInHierarchy()) continue;
    nextMap_ = (nextMap_ + tries + 1) % count;
    engine::ui::EventSystem::Click(button->gameObject());
    return;
  }
}

void Autopilot::PressRetreat() {
  GameManager* gm = GameManager::Instance();
  engine::ui::Button* button = gm->returnToTavernButton.get();
  // Set before the press and whichever way it goes, so Update does not retreat again in the frames
  // until the return takes hold.
  retreatPressed_ = true;
  if (button && button->IsInteractable())
    engine::ui::EventSystem::Click(button->gameObject());
  else
    gm->OnReturnToTavernButton();  // no button in this scene: the operation it would call
}

}  // namespace Dunmarrow::Run
