#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/utilities/Singleton.h"
#include "world/services/IRunLoop.h"
#include "run/MapGenerationButton.h"
#include "world/services/IRunLoop.h"

namespace engine {
class VirtualCamera;
struct Prefab;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace References::UI {
class RunCalebUIReferences;
}
namespace Dunmarrow::Hero {
class HeroController;
class HeroHealth;
}  // namespace Dunmarrow::Hero
namespace Dunmarrow::Stats {
class GameplayStatTracker;
}
namespace Dunmarrow::Tasks {
class TaskController;
}
namespace Dunmarrow::Run {
class RunView;
}
namespace Dunmarrow::UI {
class MapUI;
class TownView;
}  // namespace Dunmarrow::UI
namespace Dunmarrow::Upgrades {
class RunDropUI;
class RunResourceTrackerUI;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow {

// The life of a run: the town offers one button per map recipe with that map's statistics; a
// press tears the old map down, opens the run in the statistics, builds the map, revives and
// places its hero, switches from the town view to the run view and carries the hero to the
// starting distance. A run ends by retreat ("Return To Town", queued while the hero fights),
// by abandonment (stall, console) or after a death; the return pays the retreat bonus, records
// the run, clears buffs by their rules, removes the map, shows the town and has every data
// owner copy its state into the save.
class GameManager : public Utilities::Singleton<GameManager>, public Services::IRunLoop {
 public:
  using Singleton<GameManager>::Instance;
  using MapGenerationConfig = MapGeneration::MapGenerationConfig;
  using MapGenerationButton = MapGeneration::MapGenerationButton;

  // The recipe of the current or last run; survives the return to town.
  static const MapGenerationConfig* CurrentGenerationConfig();
  static void SetCurrentGenerationConfig(const MapGenerationConfig* config);

  // What the scene hands the run loop; the templates it takes from the current world.
  struct Def {
    // The map cards and the saves corner; hidden during a run.
    UI::TownView* townView = nullptr;
    // The retreat corner, the hero's bar, the loading overlay and the death window.
    Run::RunView* runView = nullptr;
    // The end-of-run window.
    Upgrades::RunResourceTrackerUI* results = nullptr;
    // Where meetings put their windows.
    engine::GameObject* meetingParent = nullptr;
    engine::VirtualCamera* tavernCamera = nullptr;
    // The quest that brings Mildred to town.
    std::string mildredQuestId = "Mildred";
  };
  // Makes the run loop with the "Map", reaper, gravestone and Wisp templates of the current world.
  static GameManager* Create(const Def& def);
  // The names of the references set by the scene that are still unset; empty when all are.
  std::vector<std::string> MissingReferences() const;

  // ---- Set by the scene ----
  const engine::Prefab* mapPrefab = nullptr;
  const engine::Prefab* gravestonePrefab = nullptr;
  const engine::Prefab* reaperPrefab = nullptr;
  const engine::Prefab* wispPrefab = nullptr;
  engine::Vec2 reaperSpawnOffset{0, 0};
  engine::Ref<engine::ui::Button> returnToTavernButton;
  engine::Ref<engine::ui::Text> returnToTavernText;
  engine::Ref<engine::ui::Text> retreatBonusText;
  engine::Ref<engine::ui::Button> returnOnDeathButton;
  engine::Ref<engine::ui::Text> returnOnDeathText;
  float bonusPercentPerKill = 2;
  engine::Ref<engine::GameObject> tavernUI;
  engine::Ref<engine::GameObject> mapUI;
  engine::Ref<UI::MapUI> mapUIInstance;
  engine::Ref<Upgrades::RunDropUI> runDropUI;
  engine::Ref<Upgrades::RunResourceTrackerUI> runResourceTracker;
  engine::Ref<References::UI::RunCalebUIReferences> runCalebUI;
  engine::Ref<engine::GameObject> meetingParent;
  engine::Ref<engine::GameObject> savesObject;
  engine::Ref<engine::GameObject> deathWindow;
  engine::Ref<engine::ui::Button> deathRunButton;
  engine::Ref<engine::ui::Button> deathReturnButton;
  engine::Ref<engine::ui::Image> deathTimerImage;
  float deathWindowDuration = 20;
  std::string mildredQuestId;
  std::vector<MapGenerationButton> generationButtons;
  float fadeDuration = 1;
  engine::Ref<engine::VirtualCamera> tavernCamera;
  float statsUpdateInterval = 0.1f;
  float startingDistance = 0;
  engine::Ref<engine::GameObject> loadingOverlay;
  float warpDuration = 1;
  bool enableStallAutoRestart = true;
  float stallTimeoutSeconds = 60;
  float stallCheckIntervalSeconds = 5;
  float stallDistanceEpsilon = 0.01f;

  // ---- Read by other parts of the game ----
  engine::GameObject* CurrentMap() const override { return currentMap_.get(); }
  const engine::Prefab* ReaperPrefab() const override { return reaperPrefab; }
  const engine::Prefab* WispPrefab() const override { return wispPrefab; }
  const engine::Prefab* GravestonePrefab() const override { return gravestonePrefab; }
  engine::Vec2 ReaperSpawnOffset() const override { return reaperSpawnOffset; }
  engine::GameObject* MeetingParent() const override { return meetingParent.get(); }
  bool DeathWindowShown() const override;
  float BonusPercentPerKill() const { return bonusPercentPerKill; }
  const std::string& MildredQuestId() const override { return mildredQuestId; }

  // The run's hero, map camera and task list (null in town).
  Hero::HeroController* RunHero() const;
  engine::VirtualCamera* MapCamera() const { return mapCamera_.get(); }
  Tasks::TaskController* RunTaskController() const { return taskController_.get(); }

  // What the loop is doing, for the buttons, the autopilot and tests.
  bool StartInProgress() const { return starting_; }
  bool ReturnInProgress() const { return returning_; }
  bool RetreatQueued() const { return retreatQueued_; }
  bool ReturnOnDeathQueued() const { return returnOnDeathQueued_; }
  bool HeroDead() const override { return heroDead_; }
  bool RunEndedByDeath() const { return runEndedByDeath_; }
  bool RunEndedByReaper() const { return runEndedByReaper_; }
  bool PendingAutoRestartFromStall() const { return pendingAutoRestartFromStall_; }
  // A run is running: started, not dead, not returning.
  bool RunActive() const;

  // ---- Operations ----
  void StartRun(const MapGenerationConfig* config);
  void StartRun();
  void OnReturnToTavernButton();
  void ReturnToTavern();
  void AbandonRun() override;
  void CleanupMap();
  void RefreshRunButtonsUI();
  // `hiddenToo` also writes the buttons while the town is hidden (a run just ended).
  void UpdateGenerationButtonStats(bool hiddenToo = true);
  void HideTooltip();
  void EnableMildred();

  // ---- Hero death, death window and stall watch ----
  void QueueReturnOnDeath();
  void OnDeathRunButton();
  void OnDeathReturnButton();
  void EnsureAutoReturnOnReapIfQueued() override;
  void ForceHandleHeroDeath() override;
  void OnHeroDeath();
  static void DestroyAllWisps();

  // The two text columns of a map's statistics block, as the map buttons show them.
  static std::pair<std::string, std::string> MapStatsTexts(const Stats::GameplayStatTracker& tracker,
                                                           const MapGenerationConfig* config);
  // The eight numbers of that block, in its order.
  static std::array<double, 8> MapStatValues(const Stats::GameplayStatTracker& tracker,
                                             const MapGenerationConfig* config);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::Routine StartRunRoutine();
  engine::Routine FastForwardStart();
  engine::Routine CleanupMapRoutine();
  engine::Routine ReturnToTavernRoutine(bool abandon);
  engine::Routine DeathWindowRoutine();
  engine::Routine MonitorRunStallRoutine();
  void BeginReturn(bool abandon);
  void CallOffRun(const std::string& why);
  void ShowTownView();
  void SetRunTexts();
  void ApplyCloudPermission();
  void UpdateObjectStates();
  void StopDeathWindow();
  void StopStallWatch();
  void DeathViewCheck();
  Stats::GameplayStatTracker* Tracker();
  void SetText(engine::ui::Text* text, const std::string& value, std::string& cache);

  engine::Ref<engine::GameObject> currentMap_;
  std::vector<std::pair<engine::Ref<engine::ui::Button>, engine::EventToken>> _buttonActions;
  engine::EventToken returnToTavernToken_ = 0, returnOnDeathToken_ = 0, deathRunToken_ = 0, deathReturnToken_ = 0;
  bool _lastReturnToTavernInteractable = false;
  bool _lastReturnOnDeathInteractable = false;
  std::string _lastReturnToTavernText;
  std::string _lastRetreatBonusText;
  bool _haveLastReturnToTavernText = false;
  bool _haveLastRetreatBonusText = false;
  // What the retreat bonus line was built from: it changes with a kill or a change of state,
  // not every time the buttons are refreshed.
  struct BonusShown {
    bool usable = false, inCombat = false, queued = false;
    float percent = 0;
    bool operator==(const BonusShown&) const = default;
  };
  BonusShown _lastBonusShown;
  bool _haveLastBonusShown = false;
  // What each map's statistics block shows, and the texts written for it, so the periodic
  // refresh formats the numbers again only when one of them shows differently.
  struct MapStatsShown {
    std::array<Harrowick::Utilities::CalcUtils::Shown, 8> values;
    std::string left, right;
  };
  std::map<const MapGenerationConfig*, MapStatsShown> _shownMapStats;
  bool runEndedByDeath_ = false;
  bool runEndedByReaper_ = false;
  bool heroDead_ = false;
  engine::RoutineHandle deathWindowCoroutine_;
  engine::Ref<Hero::HeroController> hero_;
  engine::Ref<Hero::HeroHealth> heroHealth_;
  engine::Ref<engine::VirtualCamera> mapCamera_;
  engine::Ref<Tasks::TaskController> taskController_;
  engine::Ref<Stats::GameplayStatTracker> statTracker_;
  engine::EventToken runEndedAction_ = 0;
  engine::EventToken heroDeathToken_ = 0;
  bool returnOnDeathQueued_ = false;
  bool retreatQueued_ = false;
  bool resetRunResourceTracker_ = true;
  float nextStatsUpdateTime_ = 0;
  engine::RoutineHandle stallMonitorCoroutine_;
  float lastObservedRunDistance_ = 0;
  float lastRunDistanceChangeTime_ = 0;
  bool pendingAutoRestartFromStall_ = false;
  float deathUiFailsafeCheckAt_ = -1;
  // A start or a return is under way; a second request meanwhile is ignored.
  bool starting_ = false;
  bool returning_ = false;
  bool isInstance_ = false;
};

}  // namespace Dunmarrow
