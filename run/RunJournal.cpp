/*
 * Keeps one entry for the run in progress, and session totals in static storage that outlive the
 * component. The run-start event opens a fresh entry, and gains from the inventory add to it while
 * it is open. The tracker's end event then fills in the figures, settles the ending, files the
 * entry with the session and raises RunFinished. Awake subscribes to the static events, while
 * Start waits for the tracker and inventory instances.
 */
#include "run/RunJournal.h"

#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "run/GameManager.h"
#include "run/MapTitles.h"
#include "world/stats/GameplayStatTracker.h"

namespace Dunmarrow::Run {

RunJournal::Session& RunJournal::SessionStats() {
  static Session s;
  return s;
}

void RunJournal::ResetSession() { SessionStats() = Session{}; }

const char* RunJournal::Describe(Ending e) {
  switch (e) {
    case Ending::Returned: return "returned to town";
    case Ending::Died: return "the hero fell";
    case Ending::Reaped: return "the reaper caught the hero";
    case Ending::Stalled: return "the hero got stuck, so the run started over";
    case Ending::Abandoned: return "the run was abandoned";
    case Ending::GameClosed: return "cut short when the game closed";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new ending lacks its text.
  return "ended";
}

const char* RunJournal::DescribeMany(Ending e) {
  switch (e) {
    case Ending::Returned: return "returned to town";
    case Ending::Died: return "ended when the hero fell";
    case Ending::Reaped: return "ended when the reaper caught the hero";
    case Ending::Stalled: return "started over when the hero got stuck";
    case Ending::Abandoned: return "were abandoned";
    case Ending::GameClosed: return "were cut short when the game closed";
  }
  return "ended";
}

void RunJournal::Awake() {
  instance_ = this;
  std::weak_ptr<int> alive = life();
  // The static events can outlive this component, so their handlers check this weak handle before
  // touching any member.
  quitToken_ = Harrowick::Oracle::BeforeQuitSave.Subscribe(
      [this, alive] {
        // Only marks the quit; OnRunEnded reads the mark, so it must be set before the tracker
        // announces the end.
        if (!alive.expired()) closing_ = true;
      },
      this);
  startedToken_ = Harrowick::EventHandler::OnRunStarted.Subscribe(
      [this, alive] {
        if (!alive.expired()) OnRunStarted();
      },
      this);
}

void RunJournal::Start() {
  if (auto* tracker = Stats::GameplayStatTracker::Instance()) {
    // Remembered so that Unsubscribe detaches from this same tracker, whatever Instance() returns
    // by then.
    trackerRef_ = tracker;
    endedToken_ = tracker->OnRunEnded.Subscribe([this](bool died) { OnRunEnded(died); }, this);
  }
  if (auto* inventory = Upgrades::ResourceManager::Instance()) {
    inventoryRef_ = inventory;
    gainToken_ = inventory->OnResourceAdded.Subscribe(
        [this](Upgrades::Resource* r, double amount, bool bonus) { OnGain(r, amount, bonus); }, this);
    tierToken_ = inventory->OnResourceTierUpgraded.Subscribe(
        [this](Upgrades::Resource* r, int tier) {
          if (!r) return;
          ++SessionStats().tierUps;
          TierRaised.Raise(r->name, tier);
        },
        this);
  }
}

void RunJournal::OnDestroy() {
  Unsubscribe();
  // A newer journal may have taken the slot in its Awake; it must stay.
  if (instance_.get() == this) instance_.reset();
}

void RunJournal::Unsubscribe() {
  Harrowick::Oracle::BeforeQuitSave.Unsubscribe(quitToken_);
  Harrowick::EventHandler::OnRunStarted.Unsubscribe(startedToken_);
  if (auto* tracker = dynamic_cast<Stats::GameplayStatTracker*>(trackerRef_.get()))
    tracker->OnRunEnded.Unsubscribe(endedToken_);
  if (auto* inventory = dynamic_cast<Upgrades::ResourceManager*>(inventoryRef_.get())) {
    inventory->OnResourceAdded.Unsubscribe(gainToken_);
    inventory->OnResourceTierUpgraded.Unsubscribe(tierToken_);
  }
  quitToken_ = startedToken_ = endedToken_ = gainToken_ = tierToken_ = 0;
}

void RunJournal::OnRunStarted() {
  auto* tracker = Stats::GameplayStatTracker::Instance();
  current_ = Entry{};
  // Without a tracker the session count numbers the runs: the first gets 0 + 1 = 1, because the
  // count rises only further down.
  current_.number = tracker ? tracker->NextRunNumber() : SessionStats().runsStarted + 1;
  if (tracker && tracker->CurrentMapKey()) current_.mapName = *tracker->CurrentMapKey();
  current_.mapTitle = current_.mapName.empty() ? "the map" : MapTitles::OfName(current_.mapName);
  open_ = true;
  ++SessionStats().runsStarted;
  RunBegun.Raise(current_);
}

void RunJournal::OnGain(Upgrades::Resource* resource, double amount, bool bonus) {
  // Written as a negation so that NaN is dropped along with zero and negative amounts.
  if (!resource || !(amount > 0)) return;
  Session& s = SessionStats();
  s.gathered += amount;
  s.gatheredByResource[resource->name] += amount;
  // Gains between runs count for the session but belong to no entry.
  if (!open_) return;
  // Bonuses stay out of the entry's main total and its list: a gain of 10 and a bonus of 5 leave
  // 10 and 5 here, but 15 in the session.
  if (bonus) {
    current_.bonusTotal += amount;
    return;
  }
  current_.gatheredTotal += amount;
  for (auto& [name, value] : current_.gathered)
    if (name == resource->name) {
      value += amount;
      return;
    }
  current_.gathered.emplace_back(resource->name, amount);
}

void RunJournal::OnRunEnded(bool died) {
  auto* tracker = Stats::GameplayStatTracker::Instance();
  // A repeated end finds the entry closed and cannot count the run twice.
  if (!open_ || !tracker) return;
  // The tracker still holds the run's figures while it announces the end; a run that went
  // nowhere gets no record, so the record is only read when it is this run's.
  current_.duration = tracker->LastRunDuration;
  current_.distance = tracker->CurrentRunDistance;
  current_.tasks = tracker->CurrentRunTasks();
  current_.kills = tracker->CurrentRunKills;
  const GameManager* gm = GameManager::Instance();
  const auto& runs = tracker->RecentRuns();
  // If run 7 left no record, the list may still end with run 6, whose flags would give the wrong
  // ending.
  const bool recorded = !runs.empty() && runs.back().RunNumber == current_.number;
  // With no record, the live state decides, and a death rules out abandonment even while the game
  // closes.
  const bool abandoned = recorded ? runs.back().Abandoned : (!died && (closing_ || (gm && gm->PendingAutoRestartFromStall())));
  const bool reaped = recorded ? runs.back().Reaped : (died && gm && gm->RunEndedByReaper());
  // The order matters: closing outranks a stall, and the reaper is tested before plain death
  // because a reaped run also counts as died.
  if (abandoned) {
    current_.ending = closing_ ? Ending::GameClosed
                      : (gm && gm->PendingAutoRestartFromStall()) ? Ending::Stalled
                                                                  : Ending::Abandoned;
  } else if (reaped) {
    current_.ending = Ending::Reaped;
  } else if (recorded ? runs.back().Died : died) {
    current_.ending = Ending::Died;
  } else {
    current_.ending = Ending::Returned;
  }
  // Closed before the event goes out, so gains made by its listeners no longer change this entry.
  open_ = false;
  Session& s = SessionStats();
  s.totalDistance += current_.distance;
  if (current_.distance > s.bestDistance) s.bestDistance = current_.distance;
  s.tasks += current_.tasks;
  s.finished.push_back(current_);
  RunFinished.Raise(current_);
}

}  // namespace Dunmarrow::Run
