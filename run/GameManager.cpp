/*
 * Carries the game between the town and a run: it builds the map and its hero, takes them down
 * again, and handles the retreat, the hero's death and a run that no longer gets anywhere. Button
 * presses and the hero's death end in StartRun or BeginReturn, which start routines spread over
 * several frames. The flags starting_ and returning_ keep those two from overlapping. heroDead_,
 * runEndedByDeath_ and the queued flags carry the outcome from one to the other. Update carries
 * out queued retreats and checks that a death leads to a visible view, while a ticker keeps the
 * run buttons current.
 */
#include "run/GameManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/RunCalebUIReferences.h"
#include "foundation/ui/references/TooltipUIReferences.h"
#include "foundation/utilities/UITicker.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/wisps/WispManager.h"
#include "actors/wisps/WispTemplate.h"
#include "actors/combat/CombatTemplates.h"
#include "world/audio/AudioManager.h"
#include "world/map/MapGenerationConfig.h"
#include "world/props/CloudSpawner.h"
#include "world/quests/QuestUtils.h"
#include "world/resources/ResourceManager.h"
#include "run/MapTemplate.h"
#include "run/RunCameraFollow.h"
#include "run/RunView.h"
#include "run/town/TownView.h"
#include "world/services/IBuffManager.h"
#include "world/sceneobjects/LocationObjectStateController.h"
#include "world/sceneobjects/NpcObjectStateController.h"
#include "world/services/ITaskbarFlasher.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/TaskController.h"
#include "world/services/ITownWindows.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/RunDropUI.h"
#include "world/ui/RunResourceTrackerUI.h"

namespace Dunmarrow {

using engine::GameObject;
using engine::Log;
using Harrowick::Utilities::CalcUtils;

namespace {

constexpr const char* kReturnToTown = "Return To Town";
constexpr const char* kReturnOnDeath = "Return On Death";
constexpr const char* kTickerKey = "runButtons";

// An empty reference is passed over, so the views can be switched without first checking which of
// them were wired up.
void SetActive(const engine::Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.get()) g->SetActive(active);
}

void SetTextIf(const engine::Ref<engine::ui::Text>& t, const std::string& value) {
  if (engine::ui::Text* text = t.get()) text->setText(value);
}

// Depth first, the root itself included: the first exact match in child order wins, and nullptr
// means that neither the root nor anything below it has the name.
GameObject* FindNamed(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (GameObject* child : root->children())
    if (GameObject* hit = FindNamed(child, name)) return hit;
  return nullptr;
}

std::string StatNumber(double v) { return CalcUtils::FormatNumber(v, true, 400.0f, false); }

// Clears a flag when the routine that set it ends, also when it is stopped half-way.
struct FlagGuard {
  // Held by reference, so the flag's owner must outlive the routine whose frame holds the guard.
  bool& flag;
  ~FlagGuard() { flag = false; }
};

}  // namespace

// ---- Static state ----

const MapGeneration::MapGenerationConfig* GameManager::CurrentGenerationConfig() {
  return MapGeneration::MapGenerationConfig::current;
}

void GameManager::SetCurrentGenerationConfig(const MapGenerationConfig* config) {
  // The generators read the recipe from the same place when the map is built.
  MapGeneration::MapGenerationConfig::current = config;
}

// Asks for activeInHierarchy, so a window that is switched on under a hidden parent does not count
// as shown.
bool GameManager::DeathWindowShown() const {
  const engine::GameObject* death = deathWindow.get();
  return death && death->activeInHierarchy();
}

Hero::HeroController* GameManager::RunHero() const { return hero_.get(); }

// The map exists well before the run is playable: until the warp to the starting distance is over,
// starting_ is still set and this answers false. It also turns false at the hero's death, though
// the map is still there.
bool GameManager::RunActive() const {
  return currentMap_.get() && !starting_ && !returning_ && !heroDead_;
}

// Looks the tracker up on first need and keeps it. While none is found the next call looks again,
// so callers must be ready for nullptr.
Stats::GameplayStatTracker* GameManager::Tracker() {
  if (!statTracker_) statTracker_ = Stats::GameplayStatTracker::Instance();
  return statTracker_.get();
}

// ---- Creation, start and enabling ----

void GameManager::Awake() {
  Singleton::Awake();
  // A second manager stops here with isInstance_ still false. Start, Update, OnEnable, OnDisable
  // and OnDestroy test that flag, so a duplicate neither drives the game nor undoes the first
  // one's subscriptions.
  if (Instance() != this) return;
  isInstance_ = true;
  Services::IRunLoop::SetInstance(this);

  for (const MapGenerationButton& entry : generationButtons) {
    engine::ui::Button* button = entry.button.get();
    if (!button) continue;
    // Config and track are copied out of the entry and captured by value, so the handler does not
    // depend on the list entry staying where it is.
    const MapGenerationConfig* config = entry.config;
    const Audio::AudioManager::MusicTrack track = entry.musicTrack;
    engine::EventToken token = button->onClick.Subscribe(
        [this, config, track] {
          // A press while a run is being set up or taken down is ignored (no music change either).
          if (starting_ || returning_) return;
          if (auto* audio = Audio::AudioManager::Instance()) audio->PlayMusic(track, fadeDuration);
          StartRun(config);
        },
        this);
    // Button and token are kept as a pair because OnDestroy needs both to unsubscribe, and the
    // button may be gone by then.
    _buttonActions.emplace_back(button, token);
  }
  if (auto* b = returnToTavernButton.get())
    returnToTavernToken_ = b->onClick.Subscribe([this] { OnReturnToTavernButton(); }, this);
  if (auto* b = returnOnDeathButton.get())
    returnOnDeathToken_ = b->onClick.Subscribe([this] { QueueReturnOnDeath(); }, this);
  if (auto* b = deathRunButton.get()) deathRunToken_ = b->onClick.Subscribe([this] { OnDeathRunButton(); }, this);
  if (auto* b = deathReturnButton.get())
    deathReturnToken_ = b->onClick.Subscribe([this] { OnDeathReturnButton(); }, this);

  if (Stats::GameplayStatTracker* tracker = Tracker())
    runEndedAction_ = tracker->OnRunEnded.Subscribe([this](bool) { UpdateGenerationButtonStats(); }, this);

  // Asks for the current manager at each call instead of capturing this one, and falls back to the
  // tracker window's default when there is none.
  Upgrades::RunResourceTrackerUI::SetBonusPercentPerKillSource([] {
    GameManager* gm = Instance();
    return gm ? gm->bonusPercentPerKill : Upgrades::RunResourceTrackerUI::DefaultBonusPercentPerKill;
  });
}

void GameManager::OnDestroy() {
  Singleton::OnDestroy();
  if (!isInstance_) return;
  Services::IRunLoop::ClearInstance(this);
  if (auto* b = returnToTavernButton.get()) b->onClick.Unsubscribe(returnToTavernToken_);
  if (auto* b = returnOnDeathButton.get()) b->onClick.Unsubscribe(returnOnDeathToken_);
  if (auto* b = deathRunButton.get()) b->onClick.Unsubscribe(deathRunToken_);
  if (auto* b = deathReturnButton.get()) b->onClick.Unsubscribe(deathReturnToken_);
  for (auto& [button, token] : _buttonActions)
    if (engine::ui::Button* b = button.get()) b->onClick.Unsubscribe(token);
  _buttonActions.clear();
  // Uses the tracker already held and does not call Tracker(), so tearing down never goes looking
  // for one.
  if (Stats::GameplayStatTracker* tracker = statTracker_.get()) tracker->OnRunEnded.Unsubscribe(runEndedAction_);
  runEndedAction_ = 0;
  if (Hero::HeroHealth* h = heroHealth_.get()) h->OnDeath.Unsubscribe(heroDeathToken_);
  Upgrades::RunResourceTrackerUI::SetBonusPercentPerKillSource(nullptr);
}

void GameManager::Start() {
  if (!isInstance_) return;
  SetActive(tavernUI, true);
  SetActive(mapUI, false);
  SetActive(savesObject, true);
  SetActive(deathWindow, false);
  SetActive(loadingOverlay, false);
  SetRunTexts();
  UpdateObjectStates();
  UpdateGenerationButtonStats();
  // Start has just filled the map statistics, so the first periodic refresh is put off by a full
  // interval.
  nextStatsUpdateTime_ = engine::Time::time() + statsUpdateInterval;
  RefreshRunButtonsUI();
}

void GameManager::OnEnable() {
  if (!isInstance_) return;
  if (auto* ticker = UI::UITicker::Instance())
    ticker->Subscribe(this, kTickerKey, [this] { RefreshRunButtonsUI(); }, 0.1f);
}

void GameManager::OnDisable() {
  if (!isInstance_) return;
  // HasInstance is asked first so that Instance() is not called during shutdown when the ticker no
  // longer exists.
  if (UI::UITicker::HasInstance())
    if (auto* ticker = UI::UITicker::Instance()) ticker->Unsubscribe(this, kTickerKey);
}

void GameManager::Update() {
  if (!isInstance_) return;
  const float now = engine::Time::time();
  if (now >= nextStatsUpdateTime_) {
    UpdateGenerationButtonStats(false);
    // Counted from now and not from the missed due time: after a long frame there is one refresh,
    // not a row of them to catch up.
    nextStatsUpdateTime_ = now + statsUpdateInterval;
  }
  // A queued retreat waits until the run is set up and the hero has left combat.
  if (retreatQueued_ && !starting_ && !returning_) {
    Hero::HeroController* h = hero_.get();
    // A missing hero counts as out of combat; otherwise a queued retreat could wait for ever for a
    // fight that nobody is in.
    if (!h || !h->InCombat()) {
      retreatQueued_ = false;
      BeginReturn(false);
    }
  }
  DeathViewCheck();
}

// ---- Map buttons and run buttons ----

std::array<double, 8> GameManager::MapStatValues(const Stats::GameplayStatTracker& tracker,
                                                 const MapGenerationConfig* config) {
  // A map without a record is shown with the values of a fresh one, so its button still gets the
  // full set of lines.
  Harrowick::SaveData::GameData::MapStatistics empty;
  const auto* found = tracker.GetMapStats(config);
  const auto& s = found ? *found : empty;
  // The order is a contract with MapStatsTexts, which takes places 0 to 3 for the left column and
  // 4 to 7 for the right, and with the cached values, which are compared place by place.
  return {s.StepsAsDouble(),
          s.LongestTrekAsDouble(),
          static_cast<double>(s.TasksCompleted),
          static_cast<double>(s.ResourcesGathered),
          static_cast<double>(s.Kills),
          s.DamageDealtAsDouble(),
          static_cast<double>(s.Deaths),
          s.DamageTakenAsDouble()};
}

std::pair<std::string, std::string> GameManager::MapStatsTexts(const Stats::GameplayStatTracker& tracker,
                                                               const MapGenerationConfig* config) {
  const std::array<double, 8> v = MapStatValues(tracker, config);
  std::string left = "Steps Taken: " + StatNumber(v[0]) + "\nLongest Run: " + StatNumber(v[1]) +
                     "\nTasks Completed: " + StatNumber(v[2]) + "\nResources Gathered: " + StatNumber(v[3]);
  std::string right = "Kills: " + StatNumber(v[4]) + "\nDamage Dealt: " + StatNumber(v[5]) + "\nDeaths: " +
                      StatNumber(v[6]) + "\nDamage Taken: " + StatNumber(v[7]);
  return {std::move(left), std::move(right)};
}

// Works in two steps to spare text work: the eight numbers are first reduced to what would be
// shown and compared with the last ones, and only a difference leads to building the strings. A
// change too small to alter the shown figure therefore costs no new text.
void GameManager::UpdateGenerationButtonStats(bool hiddenToo) {
  Stats::GameplayStatTracker* tracker = Tracker();
  if (!tracker) return;
  for (const MapGenerationButton& entry : generationButtons) {
    if (!entry.config) continue;
    References::UI::GeneralStatsUIReferences* ui = entry.statsUI.get();
    // The periodic refresh skips the town's map buttons while a run hides them.
    if (!ui || (!hiddenToo && !ui->gameObject()->activeInHierarchy())) continue;
    engine::ui::Text* leftText = ui->distanceLongestTasksText.get();
    engine::ui::Text* rightText = ui->killsDamageDeathsText.get();
    std::array<CalcUtils::Shown, 8> shown;
    const std::array<double, 8> values = MapStatValues(*tracker, entry.config);
    for (size_t i = 0; i < values.size(); ++i) shown[i] = CalcUtils::ShownNumber(values[i], true);
    auto cached = _shownMapStats.find(entry.config);
    // The texts themselves are compared as well, so a label that was overwritten elsewhere is
    // filled again even though its numbers have not changed.
    if (cached != _shownMapStats.end() && cached->second.values == shown && (!leftText || leftText->text() == cached->second.left) &&
        (!rightText || rightText->text() == cached->second.right))
      continue;
    auto [left, right] = MapStatsTexts(*tracker, entry.config);
    if (leftText && leftText->text() != left) leftText->setText(left);
    if (rightText && rightText->text() != right) rightText->setText(right);
    // The strings are moved into the cache, so this has to stay behind the last use of left and
    // right.
    _shownMapStats[entry.config] = MapStatsShown{shown, std::move(left), std::move(right)};
  }
}

// Skips the write when the value is the one last written. Which "have" flag applies is told by the
// address of the cache, so callers must pass one of the two member strings: anything but
// _lastReturnToTavernText is treated as the bonus line. The flags tell "never written" apart from
// "written as an empty string". Without a text object nothing is recorded, so the first write
// still happens once there is one.
void GameManager::SetText(engine::ui::Text* text, const std::string& value, std::string& cache) {
  if (!text) return;
  if (&cache == &_lastReturnToTavernText) {
    if (_haveLastReturnToTavernText && cache == value) return;
    _haveLastReturnToTavernText = true;
  } else {
    if (_haveLastRetreatBonusText && cache == value) return;
    _haveLastRetreatBonusText = true;
  }
  cache = value;
  text->setText(value);
}

// Called by the ticker, so it touches the UI only where something differs. A hero who is missing,
// hidden or dead makes both buttons unusable.
void GameManager::RefreshRunButtonsUI() {
  Hero::HeroController* h = hero_.get();
  const bool usable = h && h->gameObject()->activeInHierarchy() && !heroDead_;
  const bool inCombat = h && h->InCombat();
  Stats::GameplayStatTracker* tracker = Tracker();
  // Kills times the bonus per kill, in percent: 30 kills at 0.5 each give 15, shown as "+15%
  // Resources". Without a tracker it is 0.
  const float percent = static_cast<float>(tracker ? tracker->CurrentRunKills : 0) * bonusPercentPerKill;

  if (engine::ui::Button* button = returnToTavernButton.get()) {
    // Compares the button's own state as well as the remembered one, so a change made elsewhere is
    // put right at the next tick.
    if (button->interactable() != usable || _lastReturnToTavernInteractable != usable) {
      button->setInteractable(usable);
      _lastReturnToTavernInteractable = usable;
    }
    // A queued retreat outranks combat, so the caption stays "Retreating..." during the fight that
    // is holding the retreat up.
    const char* caption = retreatQueued_ ? "Retreating..." : inCombat ? "In Combat..." : kReturnToTown;
    SetText(returnToTavernText.get(), caption, _lastReturnToTavernText);
    // The same state and kills give the same line: nothing to format again.
    const BonusShown shown{usable, inCombat, retreatQueued_, percent};
    // The last condition keeps the line being formatted until it has really reached a text object,
    // since SetText leaves its flag unset when there is none.
    if (!_haveLastBonusShown || !(shown == _lastBonusShown) || !_haveLastRetreatBonusText) {
      std::string bonus;
      // The order decides the line. Out of combat a usable hero shows the bonus he would get now,
      // even with a retreat queued; in combat the queued retreat comes before the offer to queue
      // one. What remains, such as a dead hero out of combat, shows +0%.
      if (usable && !inCombat)
        bonus = engine::NumberFormat::Format("+{0:0}% Resources", percent);
      else if (retreatQueued_ && inCombat)
        bonus = engine::NumberFormat::Format("Retreat Queued +{0:0}%", percent);
      else if (inCombat)
        bonus = "Queue Retreat";
      else
        bonus = "+0% Resources";
      SetText(retreatBonusText.get(), bonus, _lastRetreatBonusText);
      _lastBonusShown = shown;
      _haveLastBonusShown = true;
    }
  }
  if (engine::ui::Button* button = returnOnDeathButton.get()) {
    if (button->interactable() != usable || _lastReturnOnDeathInteractable != usable) {
      button->setInteractable(usable);
      _lastReturnOnDeathInteractable = usable;
    }
  }
}

void GameManager::SetRunTexts() {
  SetTextIf(returnOnDeathText, kReturnOnDeath);
  SetTextIf(returnToTavernText, kReturnToTown);
  // The caption was written directly and not through SetText, so the cache is brought in line by
  // hand. Otherwise the next tick would compare against the caption of the previous run.
  _lastReturnToTavernText = kReturnToTown;
  _haveLastReturnToTavernText = returnToTavernText.get() != nullptr;
}

void GameManager::HideTooltip() {
  if (auto* tip = engine::Runtime::Current().FindObjectOfType<References::UI::TooltipUIReferences>())
    tip->gameObject()->SetActive(false);
}

// Searches inside the current map, so it can only work after the map has been created. It sets the
// state both ways: she is hidden, not just left alone, while the quest is not completed.
void GameManager::EnableMildred() {
  GameObject* map = currentMap_.get();
  if (!map) return;
  if (GameObject* mildred = FindNamed(map, "Mildred"))
    mildred->SetActive(Quests::QuestUtils::QuestCompleted(mildredQuestId));
}

void GameManager::ApplyCloudPermission() {
  const MapGenerationConfig* cfg = CurrentGenerationConfig();
  // No recipe counts as permission; only a recipe that forbids clouds turns them off.
  if (CloudSpawner* clouds = CloudSpawner::Instance()) clouds->SetAllowClouds(!cfg || cfg->allowClouds);
}

void GameManager::UpdateObjectStates() {
  if (auto* npcs = NPC::NpcObjectStateController::Instance()) npcs->UpdateObjectStates();
  // The places are also told whether a map exists, so this is called again whenever the view
  // changes between town and run.
  if (auto* places = LocationObjectStateController::Instance()) places->UpdateObjectStates(currentMap_.get() != nullptr);
}

// ---- Starting a run ----

void GameManager::StartRun(const MapGenerationConfig* config) {
  if (starting_ || returning_) {
    Log::Info("A map was chosen while a run is being set up or taken down; ignored.");
    return;
  }
  // The recipe has to be in place before the run starts, because the routine reads it from there
  // and is not handed it. StartRun without an argument therefore repeats the last map.
  SetCurrentGenerationConfig(config);
  ApplyCloudPermission();
  Services::ITownWindows::Get().CloseAllWindows();
  StartRun();
}

void GameManager::StartRun() {
  if (starting_ || returning_) {
    Log::Info("A run start was asked for while one is under way; ignored.");
    return;
  }
  // Set here and not in the routine, so that a second request in the same frame is already turned
  // away. The guard in StartRunRoutine clears it.
  starting_ = true;
  HideTooltip();
  ApplyCloudPermission();
  Services::ITaskbarFlasher::Get().StopFlashing();

  heroDead_ = false;
  returnOnDeathQueued_ = false;
  retreatQueued_ = false;
  SetActive(savesObject, false);
  SetRunTexts();

  Stats::GameplayStatTracker* tracker = Tracker();
  // A fall leaves the run's record open while the death window shows. When the next run starts
  // straight from that window, the record is closed here, before BeginRun opens a new one; the two
  // flags say how it ended and are cleared only afterwards.
  if (runEndedByDeath_ && tracker) tracker->EndRun(true, runEndedByReaper_);
  runEndedByDeath_ = false;
  runEndedByReaper_ = false;

  StopDeathWindow();
  SetActive(deathWindow, false);

  Services::IBuffManager& buffs = Services::IBuffManager::Get();
  buffs.ClearActiveBuffs(false);
  buffs.UpdateDistance(0);
  // Only a start from the town begins a session. A restart from the death window, where the town
  // is hidden, carries on with the one under way.
  if (tracker && tavernUI && tavernUI->activeInHierarchy()) tracker->BeginSession();

  StartRoutine(StartRunRoutine());
}

// Undoes a start that failed after BeginRun: the record is abandoned, what was built is destroyed,
// the references to it are dropped and the town's UI is shown. It turns the town UI on explicitly
// because a restart after a death begins with it hidden.
void GameManager::CallOffRun(const std::string& why) {
  Log::Error("The run on \"{}\" cannot start: {}. It is recorded as abandoned and the town stays.",
             CurrentGenerationConfig() ? CurrentGenerationConfig()->name : std::string("no map"), why);
  if (Stats::GameplayStatTracker* tracker = Tracker(); tracker && tracker->RunInProgress) tracker->AbandonRun();
  if (Upgrades::RunDropUI* drops = runDropUI.get()) drops->ResetDrops();
  if (GameObject* map = currentMap_.get()) engine::Destroy(map);
  currentMap_.reset();
  hero_.reset();
  heroHealth_.reset();
  taskController_.reset();
  mapCamera_.reset();
  SetActive(savesObject, true);
  SetActive(tavernUI, true);
  UpdateGenerationButtonStats();
  SetActive(mapUI, false);
}

engine::Routine GameManager::StartRunRoutine() {
  // Clears starting_ at whichever co_return is reached, and also when the routine is stopped.
  // Without it one failed start would block the map buttons for good.
  FlagGuard guard{starting_};
  co_await CleanupMapRoutine();

  // Stage 2: the run opens, the map is built and its hero revived.
  Stats::GameplayStatTracker* tracker = Tracker();
  if (tracker) tracker->BeginRun(CurrentGenerationConfig());
  if (Upgrades::RunDropUI* drops = runDropUI.get()) drops->ResetDrops();
  // The flag is set when the town is shown, so the resource window starts afresh only for the
  // first run after a visit to town. Restarts from the death window keep adding to the same
  // totals.
  if (resetRunResourceTracker_)
    if (Upgrades::RunResourceTrackerUI* window = runResourceTracker.get()) {
      window->BeginRun();
      resetRunResourceTracker_ = false;
    }
  if (!mapPrefab) {
    CallOffRun("there is no map template");
    co_return;
  }
  GameObject* map = engine::Instantiate(*mapPrefab);
  // Stored before the task list is looked for, so that CallOffRun can find and destroy a map that
  // turns out to be unusable.
  currentMap_ = map;
  Tasks::TaskController* list = map ? map->GetComponentInChildren<Tasks::TaskController>(true) : nullptr;
  if (!list) {
    CallOffRun("its map template has no task list");
    co_return;
  }
  taskController_ = list;
  // The hero comes from the map's own task list. If it is not a HeroController the cast gives null
  // and the hero's set-up below is skipped.
  hero_ = dynamic_cast<Hero::HeroController*>(list->hero.get());
  if (Hero::HeroController* h = hero_.get()) {
    h->gameObject()->SetActive(true);
    if (Hero::HeroHealth* health = h->GetComponent<Hero::HeroHealth>()) {
      // The old health must be released first, because the single token is overwritten by the new
      // subscription.
      if (Hero::HeroHealth* old = heroHealth_.get()) old->OnDeath.Unsubscribe(heroDeathToken_);
      health->Init(health->maxHealth);
      heroHealth_ = health;
      heroDeathToken_ = health->OnDeath.Subscribe([this] { OnHeroDeath(); }, this);
      // Inactive objects are searched as well, since the clean-up hides this panel between runs.
      if (!runCalebUI) runCalebUI = engine::Runtime::Current().FindObjectOfType<References::UI::RunCalebUIReferences>(true);
      if (auto* panel = runCalebUI.get(); panel && panel->healthBar) {
        health->SetHealthBar(panel->healthBar.get());
        health->RefreshUI();
      }
    }
    if (const MapGenerationConfig* cfg = CurrentGenerationConfig()) {
      engine::Vec2 p = h->gameObject()->position();
      // The recipe sets only the height; his place along the run stays as the map has it until the
      // warp moves him.
      h->gameObject()->setPosition({p.x, cfg->heroStartY});
    }
    Hero::HeroStatSystem::ForceRunStartRefresh();
  }
  EnableMildred();
  // Objects were placed by setting their positions directly. This passes them on to physics now,
  // so queries do not see the old places.
  engine::Physics2D::SyncTransforms();
  co_await engine::WaitForNextFrame{};

  // Stage 3: the view switches to the run.
  list = taskController_.get();
  if (!list || !currentMap_) co_return;  // the map went away meanwhile
  mapCamera_ = list->gameObject()->GetComponentInChildren<engine::VirtualCamera>(true);
  if (engine::VirtualCamera* cam = mapCamera_.get()) {
    // Camera on the hero, follower snapped, previous state dropped: together these make the view
    // open on him instead of gliding over from wherever the camera was.
    if (Hero::HeroController* h = hero_.get()) cam->gameObject()->setPosition(h->gameObject()->position());
    if (auto* follow = cam->GetComponent<Run::RunCameraFollow>()) follow->Snap();
    cam->InvalidatePreviousState();
    cam->setPriority(10);
  }
  if (engine::VirtualCamera* town = tavernCamera.get()) town->gameObject()->SetActive(false);
  if (engine::VirtualCamera* cam = mapCamera_.get()) {
    cam->gameObject()->SetActive(true);
    if (CloudSpawner* clouds = CloudSpawner::Instance()) clouds->ResetClouds(false);
  }
  // The town is hidden only now that the map stands, so a start that was called off earlier never
  // leaves an empty screen.
  SetActive(tavernUI, false);
  SetActive(mapUI, true);
  if (!runCalebUI) runCalebUI = engine::Runtime::Current().FindObjectOfType<References::UI::RunCalebUIReferences>(true);
  if (auto* panel = runCalebUI.get()) panel->gameObject()->SetActive(true);
  // The hero looks for the distance display when he is enabled, and it only now shows: let him
  // look again.
  if (Hero::HeroController* h = hero_.get(); h && h->isActiveAndEnabled()) {
    h->setEnabled(false);
    h->setEnabled(true);
  }
  UpdateObjectStates();
  co_await FastForwardStart();

  // Stage 4: the run is running.
  tracker = Tracker();
  if (Hero::HeroController* h = hero_.get(); h && tracker) {
    // Taken after the warp, so the position handed to the tracker is the one he really sets off
    // from.
    tracker->RecordHeroPosition(h->gameObject()->position());
    Services::IBuffManager::Get().UpdateDistance(tracker->CurrentRunDistance);
  }
  StopStallWatch();
  if (enableStallAutoRestart) stallMonitorCoroutine_ = StartRoutine(MonitorRunStallRoutine());
}

// Slides the hero to startingDistance while he is switched off and the overlay covers the view,
// then clears away the tasks and enemies he was carried past. starting_ stays set throughout, so a
// retreat pressed meanwhile is queued.
engine::Routine GameManager::FastForwardStart() {
  Hero::HeroController* h = hero_.get();
  if (!h) co_return;
  h->SetActiveState(false);
  SetActive(loadingOverlay, true);
  const float x0 = h->gameObject()->position().x;
  if (warpDuration > 0) {
    float elapsed = 0;
    // Speed chosen so that the way takes warpDuration: from 0 to 30 in 1.5 seconds is 20 per
    // second, or 2 for a frame of 0.1 seconds.
    const float speed = std::fabs(startingDistance - x0) / warpDuration;
    // The hero is checked before each step because he can vanish during a wait. The time limit
    // ends the loop even if he never quite arrives.
    while (hero_ && elapsed < warpDuration &&
           !engine::Mathf::Approximately(hero_->gameObject()->position().x, startingDistance)) {
      GameObject* go = hero_->gameObject();
      const engine::Vec2 p = go->position();
      const float step = speed * engine::Time::deltaTime();
      // min and max stop him exactly on the goal from either side: at 29 with a step of 2 and a
      // goal of 30 he lands on 30, not 31.
      const float x = p.x < startingDistance ? std::min(startingDistance, p.x + step)
                                             : std::max(startingDistance, p.x - step);
      go->setPosition({x, p.y});
      elapsed += engine::Time::deltaTime();
      co_await engine::WaitForNextFrame{};
    }
  }
  if (Hero::HeroController* hero = hero_.get()) {
    const engine::Vec2 p = hero->gameObject()->position();
    // Settles the exact place whatever the loop did, including when warpDuration is zero and there
    // was no loop at all.
    hero->gameObject()->setPosition({startingDistance, p.y});
  }
  co_await engine::WaitForNextFrame{};

  Hero::HeroController* hero = hero_.get();
  if (!hero) {
    SetActive(loadingOverlay, false);
    co_return;
  }
  if (Tasks::TaskController* list = taskController_.get()) list->RemoveTasksLeftOf(hero->gameObject()->position().x);
  // Enemies the warp carried him past go back to their pools, from the last to the first.
  if (const auto* active = Enemies::EnemyActivator::ActiveEnemies()) {
    const float x = hero->gameObject()->position().x;
    // Collected before anything is released, so that the walk does not depend on the active list
    // staying unchanged. An enemy exactly at the hero's x is kept.
    std::vector<engine::Ref<GameObject>> behind;
    for (auto it = active->rbegin(); it != active->rend(); ++it)
      if (*it && (*it)->gameObject()->position().x < x) behind.emplace_back((*it)->gameObject());
    for (auto& enemy : behind)
      if (GameObject* go = enemy.get()) Harrowick::Utilities::Pooling::PoolManager::Release(go);
  }
  hero->SetActiveState(true);
  SetActive(loadingOverlay, false);
}

// ---- Taking the map down ----

void GameManager::CleanupMap() { StartRoutine(CleanupMapRoutine()); }

// Hides the run first, returns pooled objects a frame later and destroys the map a frame after
// that. Both the start and the return await it; without a map it ends after the first wait.
// Callers hold starting_ or returning_ meanwhile so that nobody builds a new map in between.
engine::Routine GameManager::CleanupMapRoutine() {
  StopStallWatch();
  if (engine::VirtualCamera* cam = mapCamera_.get()) cam->gameObject()->SetActive(false);
  if (auto* panel = runCalebUI.get()) panel->gameObject()->SetActive(false);
  if (Hero::HeroController* h = hero_.get()) {
    if (engine::PathAgent* agent = h->Agent()) agent->setEnabled(false);
    h->gameObject()->SetActive(false);
  }
  co_await engine::WaitForNextFrame{};

  GameObject* map = currentMap_.get();
  if (!map) co_return;
  // Deepest first, so a pooled root never takes pooled children into its pool with it.
  std::vector<Harrowick::Utilities::Pooling::PooledObject*> pooled;
  map->GetComponentsInChildren<Harrowick::Utilities::Pooling::PooledObject>(pooled, true);
  std::vector<engine::Ref<GameObject>> objects;
  objects.reserve(pooled.size());
  for (auto* p : pooled)
    if (!p->inPool) objects.emplace_back(p->gameObject());
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (GameObject* go = it->get(); go && go->IsChildOf(map)) Harrowick::Utilities::Pooling::PoolManager::Release(go);
  co_await engine::WaitForNextFrame{};

  // Fetched again after the wait. What is still under the map at this point is destroyed with it.
  if (GameObject* m = currentMap_.get()) engine::Destroy(m);
  currentMap_.reset();
}

// ---- Retreat and return ----

void GameManager::OnReturnToTavernButton() {
  if (returning_) return;  // a second press while the return is under way
  Hero::HeroController* h = hero_.get();
  // During set-up or a fight the press is only noted. The labels are changed here at once so the
  // player sees an answer without waiting for the next tick.
  if (starting_ || (h && h->InCombat())) {
    // Carried out by the frame's step once the run is set up and the fight is over.
    retreatQueued_ = true;
    SetTextIf(returnToTavernText, "Retreating...");
    _lastReturnToTavernText = "Retreating...";
    Stats::GameplayStatTracker* tracker = Tracker();
    const float percent = static_cast<float>(tracker ? tracker->CurrentRunKills : 0) * bonusPercentPerKill;
    const std::string line = engine::NumberFormat::Format("Retreat Queued +{0:0}%", percent);
    SetTextIf(retreatBonusText, line);
    _lastRetreatBonusText = line;
    // Forgets the last state so that the next tick works the bonus line out afresh.
    _haveLastBonusShown = false;
    return;
  }
  BeginReturn(false);
}

void GameManager::ReturnToTavern() { BeginReturn(false); }

// Same way home as a retreat, but without the bonus and recorded as abandoned.
void GameManager::AbandonRun() { BeginReturn(true); }

void GameManager::BeginReturn(bool abandon) {
  if (returning_) return;
  // Raised before the routine starts, so a second call is refused from this moment on.
  returning_ = true;
  StartRoutine(ReturnToTavernRoutine(abandon));
}

void GameManager::ShowTownView() {
  SetActive(tavernUI, true);
  UpdateGenerationButtonStats();
  SetActive(mapUI, false);
  SetActive(savesObject, true);
  if (auto* panel = runCalebUI.get()) panel->gameObject()->SetActive(false);
  if (Upgrades::RunResourceTrackerUI* window = runResourceTracker.get()) window->ShowWindow();
  // The results stay readable in town; the window is emptied when the next run begins.
  resetRunResourceTracker_ = true;
  UpdateObjectStates();
}

engine::Routine GameManager::ReturnToTavernRoutine(bool abandon) {
  returning_ = true;
  // Declared before the guard so that it outlives it. The guard lowers returning_ only if the
  // routine ends early: once finished is set the flag has been lowered already and may belong to a
  // later return.
  bool finished = false;
  struct EndGuard {
    bool& returning;
    bool& finished;
    ~EndGuard() {
      if (!finished) returning = false;
    }
  } guard{returning_, finished};

  HideTooltip();
  StopDeathWindow();
  SetActive(deathWindow, false);
  // Only heroDead_ is cleared here. runEndedByDeath_ stays, since the bonus, the record and the
  // buffs below are decided by it.
  heroDead_ = false;
  deathUiFailsafeCheckAt_ = -1;
  returnOnDeathQueued_ = false;
  retreatQueued_ = false;
  SetRunTexts();
  Stats::GameplayStatTracker* tracker = Tracker();

  // The retreat bonus, while the run is still open so it counts into the run.
  if (!runEndedByDeath_) {
    if (Upgrades::RunDropUI* drops = runDropUI.get()) {
      Upgrades::ResourceManager* inventory = Upgrades::ResourceManager::Instance();
      if (!abandon && inventory) {
        inventory->BeginBatch();
        drops->PayRetreatBonus(inventory, bonusPercentPerKill, tracker ? tracker->CurrentRunKills : 0);
        inventory->EndBatch();
      }
      // After the payment, which is worked out from these drops. An abandoned run passes this line
      // too and simply loses the bonus.
      drops->ResetDrops();
    }
  }

  // The record is closed before the buffs are dealt with, because they need LastRunDuration of the
  // run that has just ended.
  if (tracker) {
    if (abandon)
      tracker->AbandonRun();
    else if (runEndedByDeath_)
      tracker->EndRun(true, runEndedByReaper_);
    else
      tracker->EndRun(false, false);
  }

  // OnHeroDeath clears these as well, but a queued return at the reaper comes here without passing
  // through it. After a retreat the buffs are treated by how long the run lasted, with 0 when
  // there is no tracker.
  if (runEndedByDeath_) {
    Services::IBuffManager::Get().ClearActiveBuffs(false);
    Services::IBuffManager::Get().ResetCooldowns();
  } else {
    const float d = tracker ? tracker->LastRunDuration : 0.0f;
    Services::IBuffManager::Get().ClearActiveBuffsForRetreat(d);
    Services::IBuffManager::Get().ClearCooldownsIfRunLongerThan(d);
  }

  co_await CleanupMapRoutine();

  if (engine::VirtualCamera* town = tavernCamera.get()) {
    town->gameObject()->SetActive(true);
    town->InvalidatePreviousState();
    if (CloudSpawner* clouds = CloudSpawner::Instance()) {
      // The town allows clouds whatever the last map's recipe said.
      clouds->SetAllowClouds(true);
      clouds->ResetClouds(true);
    }
  }
  ShowTownView();

  // The town is shown: the return is over, and a stall restart may start at once.
  finished = true;
  // Must come before the restart below, because StartRun refuses while returning_ is set.
  returning_ = false;
  if (pendingAutoRestartFromStall_ && CurrentGenerationConfig()) {
    pendingAutoRestartFromStall_ = false;
    StartRun();
  }

  // The town is already shown, so a save that fails is logged and does not break off the return.
  try {
    Harrowick::EventHandler::SaveData();
  } catch (const std::exception& e) {
    Log::Error("Immediate save after return failed: {}", e.what());
  } catch (...) {
    Log::Error("Immediate save after return failed: {}", "unknown error");
  }
}

// ---- Hero death, death window and stall watch ----

void GameManager::QueueReturnOnDeath() {
  // Nothing happens until the hero falls; OnHeroDeath then goes straight to town instead of
  // opening the death window.
  returnOnDeathQueued_ = true;
  SetTextIf(returnOnDeathText, "Queued");
}

void GameManager::OnDeathRunButton() {
  StopDeathWindow();
  SetActive(deathWindow, false);
  StartRun();
  deathUiFailsafeCheckAt_ = -1;
}

void GameManager::OnDeathReturnButton() {
  StopDeathWindow();
  SetActive(deathWindow, false);
  BeginReturn(false);
  deathUiFailsafeCheckAt_ = -1;
}

// Acts only if a return was queued; otherwise the reaper's work takes its usual course. The
// outcome flags are set before BeginReturn because its routine reads them to choose between a
// retreat and a death.
void GameManager::EnsureAutoReturnOnReapIfQueued() {
  if (!returnOnDeathQueued_ && !retreatQueued_) return;
  heroDead_ = true;
  runEndedByDeath_ = true;
  runEndedByReaper_ = true;
  StopDeathWindow();
  SetActive(deathWindow, false);
  BeginReturn(false);
}

void GameManager::ForceHandleHeroDeath() {
  // A queued return set off by the death clears heroDead at once; the run's death is still
  // handled and must not be handled again (a second death window over the town).
  if (!heroDead_ && !runEndedByDeath_) OnHeroDeath();
}

void GameManager::DestroyAllWisps() { Hero::WispManager::ReleaseAll(); }

void GameManager::OnHeroDeath() {
  DestroyAllWisps();
  // Set before the event is raised, so listeners that ask RunActive already get false.
  heroDead_ = true;
  HeroDied.Raise();
  Services::ITaskbarFlasher::Get().FlashNow();
  if (auto* b = returnToTavernButton.get()) b->setInteractable(false);
  if (auto* b = returnOnDeathButton.get()) b->setInteractable(false);
  _lastReturnToTavernInteractable = false;
  _lastReturnOnDeathInteractable = false;

  bool reapedByDistance = false;
  if (Hero::HeroController* h = hero_.get()) {
    // A hero taken by the reaper for his distance stays visible, gets no gravestone and is not
    // counted as a death. The tracker is still told, by runEndedByReaper_, how the run ended.
    reapedByDistance = h->ReaperSpawnedByDistance();
    // Unsubscribed at once so that this health cannot report a second death for the same run.
    if (Hero::HeroHealth* health = heroHealth_.get()) health->OnDeath.Unsubscribe(heroDeathToken_);
    heroDeathToken_ = 0;
    if (engine::PathAgent* agent = h->Agent()) agent->setEnabled(false);
    if (!reapedByDistance) {
      // The position is read before he is hidden. The stone is made a child of the map and so goes
      // away with it.
      const engine::Vec2 at = h->gameObject()->position();
      h->gameObject()->SetActive(false);
      if (gravestonePrefab && currentMap_)
        if (GameObject* stone = engine::Instantiate(*gravestonePrefab, currentMap_.get())) stone->setPosition(at);
    }
  }
  if (auto* audio = Audio::AudioManager::Instance()) audio->PlayHeroDeathClip();
  if (Stats::GameplayStatTracker* tracker = Tracker(); tracker && !reapedByDistance) tracker->AddDeath();
  Services::IBuffManager& buffs = Services::IBuffManager::Get();
  buffs.ClearActiveBuffs(false);
  buffs.ResetCooldowns();
  runEndedByDeath_ = true;
  runEndedByReaper_ = reapedByDistance;
  // What was dropped in this run is forgotten, and the return pays no bonus after a death.
  if (Upgrades::RunDropUI* drops = runDropUI.get()) drops->ResetDrops();

  if (returnOnDeathQueued_ || retreatQueued_) {
    returnOnDeathQueued_ = false;
    retreatQueued_ = false;
    BeginReturn(false);
  } else {
    deathWindowCoroutine_ = StartRoutine(DeathWindowRoutine());
  }
  // Gives the chosen path a second to bring up a view. If a queued return has already cleared
  // heroDead_, DeathViewCheck ignores this time.
  deathUiFailsafeCheckAt_ = engine::Time::time() + 1.0f;
}

// Counts down and then starts the same map again unless the player chose first; the buttons stop
// this routine. Without a window there is nothing to wait for and the run starts at once.
engine::Routine GameManager::DeathWindowRoutine() {
  GameObject* window = deathWindow.get();
  if (!window) {
    StartRun();
    co_return;
  }
  window->SetActive(true);
  float t = 0;
  if (engine::ui::Image* timer = deathTimerImage.get()) timer->setFillAmount(0);
  for (;;) {
    // Tested before the first wait, so a duration of zero restarts without a pause.
    if (t >= deathWindowDuration) {
      SetActive(deathWindow, false);
      const bool townShown = tavernUI && tavernUI->activeInHierarchy();
      // Asked again at the end, because the hero may have been brought back to town by another
      // path while the time ran.
      if (heroDead_ && !townShown) StartRun();
      co_return;
    }
    if (engine::ui::Image* timer = deathTimerImage.get())
      timer->setFillAmount(std::clamp(deathWindowDuration > 0 ? t / deathWindowDuration : 1.0f, 0.0f, 1.0f));
    t += engine::Time::deltaTime();
    co_await engine::WaitForNextFrame{};
  }
}

// Catches a death that led nowhere: if neither the death window nor the town shows when the check
// is due, it starts the return or the countdown again. A time of zero or less means no check is
// pending.
void GameManager::DeathViewCheck() {
  if (!heroDead_ || deathUiFailsafeCheckAt_ <= 0 || engine::Time::time() < deathUiFailsafeCheckAt_) return;
  const bool deathShown = deathWindow && deathWindow->activeInHierarchy();
  const bool townShown = tavernUI && tavernUI->activeInHierarchy();
  if (deathShown || townShown) {
    deathUiFailsafeCheckAt_ = -1;
    return;
  }
  if (returnOnDeathQueued_ || retreatQueued_) {
    returnOnDeathQueued_ = false;
    retreatQueued_ = false;
    BeginReturn(false);
  } else if (!deathWindowCoroutine_.Lock()) {
    deathWindowCoroutine_ = StartRoutine(DeathWindowRoutine());
  }
  // Looks again two seconds later, and keeps doing so until one of the two views is showing.
  deathUiFailsafeCheckAt_ = engine::Time::time() + 2.0f;
}

void GameManager::StopDeathWindow() {
  if (deathWindowCoroutine_.Running()) StopRoutine(deathWindowCoroutine_);
  // The handle is dropped as well, since DeathViewCheck takes an empty one as leave to start a new
  // countdown.
  deathWindowCoroutine_.Reset();
}

void GameManager::StopStallWatch() {
  if (stallMonitorCoroutine_.Running()) StopRoutine(stallMonitorCoroutine_);
  stallMonitorCoroutine_.Reset();
}

engine::Routine GameManager::MonitorRunStallRoutine() {
  co_await engine::WaitForSeconds{2.0f};
  Stats::GameplayStatTracker* tracker = Tracker();
  // The baseline is read only after the opening two seconds, so the timeout does not include them.
  lastObservedRunDistance_ = tracker ? tracker->CurrentRunDistance : 0.0f;
  lastRunDistanceChangeTime_ = engine::Time::time();
  for (;;) {
    tracker = Tracker();
    // The watch ends by itself with the run it belongs to; each successful start creates a new
    // one.
    if (!tracker || !tracker->RunInProgress || !hero_ || !currentMap_) co_return;
    // A queued retreat is on its way to town; it must not turn into an abandoned run.
    if (!heroDead_ && !retreatQueued_) {
      const float d = tracker->CurrentRunDistance;
      const float now = engine::Time::time();
      // Measured from the last distance that counted, not from the last check, so slow progress
      // adds up: with an epsilon of 0.5 and 0.2 gained per check, the third check sees 0.6 and
      // restarts the clock. Going backwards counts as moving too.
      if (std::fabs(d - lastObservedRunDistance_) > stallDistanceEpsilon) {
        lastObservedRunDistance_ = d;
        lastRunDistanceChangeTime_ = now;
      } else if (now - lastRunDistanceChangeTime_ >= stallTimeoutSeconds) {
        Log::Warning("The run has not gone further for {:.0f} s; it starts again.", now - lastRunDistanceChangeTime_);
        // Set before the return begins, because ReturnToTavernRoutine looks at it once the town is
        // shown and then starts the same map again.
        pendingAutoRestartFromStall_ = true;
        AbandonRun();
        co_return;
      }
    }
    co_await engine::WaitForSeconds{stallCheckIntervalSeconds};
  }
}

GameManager* GameManager::Create(const Def& def) {
  // Spans the whole function because Awake subscribes to buttons that are assigned only further
  // down.
  engine::ActivationBatch batch;
  auto& rt = engine::Runtime::Current();
  auto* gm = rt.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->mapPrefab = rt.GetPrefab(Run::MapTemplate::PrefabName);
  gm->reaperPrefab = rt.GetPrefab(CombatTemplates::Reaper);
  gm->gravestonePrefab = rt.GetPrefab(CombatTemplates::Gravestone);
  gm->wispPrefab = &Hero::WispTemplate::Register();
  // Both views are optional. Fields of a view that is not given stay empty, and MissingReferences
  // names them.
  if (UI::TownView* town = def.townView) {
    gm->generationButtons = town->mapButtons;
    gm->tavernUI = town->gameObject();
    gm->savesObject = town->savesObject;
  }
  if (Run::RunView* run = def.runView) {
    gm->mapUI = run->gameObject();
    gm->mapUIInstance = run->mapUI;
    gm->runDropUI = run->drops;
    gm->runCalebUI = run->heroPanel;
    gm->returnToTavernButton = run->returnButton;
    gm->returnToTavernText = run->returnText;
    gm->retreatBonusText = run->bonusText;
    gm->returnOnDeathButton = run->returnOnDeathButton;
    gm->returnOnDeathText = run->returnOnDeathText;
    gm->loadingOverlay = run->loadingOverlay;
    gm->deathWindow = run->deathWindow;
    gm->deathRunButton = run->deathRunButton;
    gm->deathReturnButton = run->deathReturnButton;
    gm->deathTimerImage = run->deathTimer;
  }
  gm->runResourceTracker = def.results;
  gm->meetingParent = def.meetingParent;
  gm->tavernCamera = def.tavernCamera;
  gm->mildredQuestId = def.mildredQuestId;
  return gm;
}

// Gives the names of unset references in the order checked here; an empty list means that all of
// those checked are set.
std::vector<std::string> GameManager::MissingReferences() const {
  std::vector<std::string> missing;
  auto need = [&](const auto& set, const char* name) {
    if (!static_cast<bool>(set)) missing.emplace_back(name);
  };
  need(mapPrefab, "mapPrefab");
  need(gravestonePrefab, "gravestonePrefab");
  need(reaperPrefab, "reaperPrefab");
  need(wispPrefab, "wispPrefab");
  need(returnToTavernButton, "returnToTavernButton");
  need(returnToTavernText, "returnToTavernText");
  need(retreatBonusText, "retreatBonusText");
  need(returnOnDeathButton, "returnOnDeathButton");
  need(returnOnDeathText, "returnOnDeathText");
  need(tavernUI, "tavernUI");
  need(mapUI, "mapUI");
  need(mapUIInstance, "mapUIInstance");
  need(runDropUI, "runDropUI");
  need(runResourceTracker, "runResourceTracker");
  need(runCalebUI, "runCalebUI");
  need(meetingParent, "meetingParent");
  need(savesObject, "savesObject");
  need(deathWindow, "deathWindow");
  need(deathRunButton, "deathRunButton");
  need(deathReturnButton, "deathReturnButton");
  need(deathTimerImage, "deathTimerImage");
  // Strings and lists have no truth value of their own, so the result of the emptiness test is
  // passed instead.
  need(!mildredQuestId.empty(), "mildredQuestId");
  need(!generationButtons.empty(), "generationButtons");
  need(tavernCamera, "tavernCamera");
  need(loadingOverlay, "loadingOverlay");
  return missing;
}

}  // namespace Dunmarrow
