#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/save/GameData.h"

namespace Harrowick {

// The persistent root and owner of the live save. The only object of the first scene: it loads
// the chosen slot, loads "Main", raises EventHandler::LoadData once that is ready, keeps the play
// time, and writes the slot every 30 s of real time and whenever the game may stop.
class Oracle : public engine::Component {
 public:
  static Oracle* oracle;

  static constexpr float FirstAutosaveDelaySeconds = 30;
  static constexpr float AutosaveIntervalSeconds = 30;
  static constexpr const char* SlotPrefKey = "SaveSlot";
  static constexpr const char* MainScene = "Main";

  bool beta = false;
  int betaSaveIteration = 0;
  SaveData::GameData saveData;
  std::string minimumSeasonalGameVersion = "0.0.0";
  bool loaded = false;
  bool wipeInProgress = false;

  ~Oracle() override;

  int CurrentSlot() const { return currentSlot_; }
  void SetCurrentSlot(int slot) { currentSlot_ = slot; }
  const std::string& MinimumSeasonalGameVersion() const { return minimumSeasonalGameVersion; }

  // Loads the current slot synchronously: the newest readable snapshot (migrated), or a new game.
  void Load();
  void StartAutosaveLoop(float initialDelaySeconds);
  void RestartAutosaveLoop(float initialDelaySeconds) { StartAutosaveLoop(initialDelaySeconds); }
  void StopAutosaveLoop();
  bool AutosaveRunning() const { return _autosaveRoutine.Running(); }

  // Syncs the live state into the save and writes the current slot. Store failures are logged and
  // reported, never thrown; a failing sync handler's error reaches the caller.
  void SaveToFile();
  // The same for another slot (the live game is copied there; the current slot stays).
  void SaveToSlot(int slotIndex);
  // Writes saveData into the slot; true when the new snapshot was verified. Store errors propagate.
  bool SaveInternal(int index);
  void SelectSlot(int slot);
  // Starts the current slot over, keeping the slot preferences.
  void WipeAllData();
  void WipePreferences();
  // The slot summary keys the options window reads; false when the preferences could not be flushed.
  bool PersistSlotMetadata(std::optional<int> slotIndex = std::nullopt);
  void BackupSlotDirectoryIfExists(int index, const std::string& reason);
  std::string BuildLoadFailureMessage() const;
  bool IsSeasonalEligible() const;

  // The load repair run after every load.
  static void NullCheckers(SaveData::GameData& data);

  // Raised on quit before the last write; the run tracker records an unfinished run as abandoned.
  inline static engine::Event<> BeforeQuitSave;

  // What this process did with its saves, for the closing summary.
  struct Session {
    int writes = 0;
    int failedWrites = 0;
    int lastSlotWritten = -1;
    bool loadedSave = false;
    bool newGame = false;
    int loadedSlot = -1;
  };
  static Session& SessionStats();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  struct WriteLabels;
  void WriteSlot(int slot, const WriteLabels& labels);
  engine::Routine MainSceneRoutine();
  engine::Routine AutosaveLoop(float initialDelaySeconds);
  void PostLoad();
  void NewGame(bool afterDelete);
  std::string SummaryPrefix() const;
  void SaveFromHook(const char* what);

  engine::RoutineHandle _autosaveRoutine;
  int currentSlot_ = 0;
  bool duplicate_ = false;
};

}  // namespace Harrowick
