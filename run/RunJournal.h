#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Dunmarrow::Upgrades {
class Resource;
}

namespace Dunmarrow::Run {

// Keeps a plain account of the runs of this session for the player: which map, how each run
// ended, how far the hero walked, what he gathered. The headless game prints from it and the
// closing summary reads it after the world is gone.
class RunJournal : public engine::Component {
 public:
  enum class Ending { Returned, Died, Reaped, Stalled, Abandoned, GameClosed };

  struct Entry {
    int number = 0;
    std::string mapName;   // recipe asset name
    std::string mapTitle;  // what the player reads
    Ending ending = Ending::Returned;
    float duration = 0;    // game seconds
    float distance = 0;
    int tasks = 0;
    int kills = 0;
    // Gains of the run without bonus, in the order first gained; and the bonus part.
    std::vector<std::pair<std::string, double>> gathered;
    double gatheredTotal = 0;
    double bonusTotal = 0;
  };

  // What the whole session did, kept beyond the world (the closing summary reads it).
  struct Session {
    int runsStarted = 0;
    std::vector<Entry> finished;
    double totalDistance = 0;
    float bestDistance = 0;
    int tasks = 0;
    double gathered = 0;  // bonus included
    std::map<std::string, double> gatheredByResource;
    int tierUps = 0;
  };
  static Session& SessionStats();
  static void ResetSession();

  static RunJournal* Instance() { return instance_.get(); }

  // A run opened in the statistics (number, map title).
  engine::Event<const Entry&> RunBegun;
  // A run was recorded.
  engine::Event<const Entry&> RunFinished;
  // A resource's tier went up (resource name, new tier).
  engine::Event<const std::string&, int> TierRaised;


  // Plain words for an ending: of one run ("the hero fell"), and of several ("ended when the
  // hero fell").
  static const char* Describe(Ending e);
  static const char* DescribeMany(Ending e);

  // Created before the statistics tracker, so a quit is seen before the tracker records it.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnRunStarted();
  void OnRunEnded(bool died);
  void OnGain(Upgrades::Resource* resource, double amount, bool bonus);
  void Unsubscribe();

  Entry current_;
  bool open_ = false;
  bool closing_ = false;
  engine::EventToken startedToken_ = 0, endedToken_ = 0, gainToken_ = 0, tierToken_ = 0, quitToken_ = 0;
  engine::Ref<engine::Component> trackerRef_;
  engine::Ref<engine::Component> inventoryRef_;
  inline static engine::Ref<RunJournal> instance_;
};

}  // namespace Dunmarrow::Run
