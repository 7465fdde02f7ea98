#pragma once
#include <filesystem>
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
  // The autosave: encoded now, written by the background writer, its outcome handled later.
  void SaveToFileInBackground();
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
  // Moves the slot's files into a new folder of its "Archive"; returns that folder (empty when
  // the slot folder does not exist or the archive failed).
  std::filesystem::path BackupSlotDirectoryIfExists(int index, const std::string& reason);
  std::string BuildLoadFailureMessage() const;
  bool IsSeasonalEligible() const;

  // The load repair run after every load.
  static void NullCheckers(SaveData::GameData& data);

  // What the player must be told about the saves, in plain words; the save notice shows it.
  struct SaveHealth {
    bool writeFailing = false;   // the last write failed
    std::string writeProblem;    // why, such as "the disk is full"
    std::string lastGoodWrite;   // UTC time of the last good write of this session, or empty
    bool slotUnreadable = false;  // the current slot could not be read: it is kept and not written
    std::string loadProblem;     // what went wrong at the last load; empty when it went well
  };
  const SaveHealth& Health() const { return health_; }
  // True while saves of the current game do not reach the disk.
  bool SavesFailing() const { return health_.writeFailing || health_.slotUnreadable; }
  // Forgets the load problem once the player has read it.
  void DismissLoadProblem();
  // Raised whenever Health() changes.
  inline static engine::Event<> SaveHealthChanged;

  // Raised on quit before the last write; the run tracker records an unfinished run as abandoned.
  inline static engine::Event<> BeforeQuitSave;

  // What this process did with its saves, for the closing summary.
  struct Session {
    int writes = 0;
    int failedWrites = 0;
    int lastSlotWritten = -1;
    bool loadedSave = false;
    bool newGame = false;
    bool slotUnreadable = false;  // the slot could not be read and was left as it is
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

 // How one of the write operations logs and reports.
  struct WriteLabels;

 private:
  // `background`: the snapshot is encoded now and written by the background writer; the outcome
  // is handled on a later frame.
  void WriteSlot(int slot, const WriteLabels& labels, bool background = false);
  // What the slot summary keys say: the game now, or the one a write took.
  struct SlotSummary {
    float completion = 0;
    float playTime = 0;
    std::string date;
  };
  SlotSummary Summary() const;
  void SetSummaryKeys(int slot, const SlotSummary& summary);
  // `background`: the answer of a background write, whose preferences flush goes to the writer.
  void FinishWrite(int slot, const WriteLabels& labels, bool ok, std::exception_ptr failure, const SlotSummary& written,
                   bool background);
  engine::Routine MainSceneRoutine();
  engine::Routine AutosaveLoop(float initialDelaySeconds);
  void PostLoad();
  void NewGame(bool afterDelete);
  std::string SummaryPrefix() const;
  void SaveFromHook(const char* what);
  void HoldUnreadableSlot(int slot, const std::string& problem, int errorCode, const std::filesystem::path& file);
  void SetLoadProblem(std::string text);
  void SetWriteResult(bool ok, std::exception_ptr error);

  engine::RoutineHandle _autosaveRoutine;
  int currentSlot_ = 0;
  bool duplicate_ = false;
  // The slot whose save could not be read: nothing is written into it until it has been read.
  int heldSlot_ = -1;
  SaveHealth health_;
  int64_t lastHookSaveFrame_ = -1;  // frame of the last write asked for by an engine hook
};

}  // namespace Harrowick
