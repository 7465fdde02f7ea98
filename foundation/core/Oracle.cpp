/*
 * Owns the running game's data and decides when it is read from and written to the three save
 * slots. Awake picks the slot; Start loads it and enters the main scene, then raises OnLoadData
 * and begins autosaving. Saves go through WriteSlot, which gathers live state with OnSaveData,
 * stamps it and writes it at once or through SaveWriter; FinishWrite then records the result.
 * Three members steer this: heldSlot_ bars writes into a slot that could not be read, loaded bars
 * writes before a load, and wipeInProgress keeps live state out of a wiped game.
 */
#include "foundation/core/Oracle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/storage/Clock.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/DateText.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/SaveWriter.h"
#include "foundation/save/VersionUtil.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"

namespace Harrowick {

namespace fs = std::filesystem;
using engine::Log;
using engine::Prefs;
using engine::LogLevel;
using SaveData::DateText;
using SaveData::GameData;
using SaveData::SaveManager;
using SaveData::SaveWriter;
using Utilities::FeedbackForm;

Oracle* Oracle::oracle = nullptr;

namespace {
// Slots are counted from 0 in code and preferences but from 1 in folder names and messages, so
// index 0 is "Save1" and "File 1". Values outside the range are pulled to the nearest end: -1
// becomes 0 and 7 becomes 2.
int Clamp(int slot) { return std::clamp(slot, 0, 2); }
std::string DeletedKey(int slot) { return fmt::format("Slot{}_Deleted", slot); }
std::string NowText() { return DateText::InvariantGeneral(engine::Clock::UtcNow()); }

// Why a write failed, in the player's words.
std::string WriteProblem(std::exception_ptr e) {
  int code = 0;
  std::string text;
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::system_error& x) {
    code = x.code().value();
    text = x.what();
  } catch (const std::exception& x) {
    text = x.what();
  } catch (...) {
  }
  auto has = [&](const char* s) { return text.find(s) != std::string::npos; };
  // The text is searched as well as the code, because a failure that is not a std::system_error
  // leaves code at 0 and carries its cause in what() alone.
  if (code == ENOSPC || code == EDQUOT || has("No space left") || has("quota")) return "the disk is full";
  if (code == EROFS || has("Read-only file system")) return "the save folder is read-only";
  if (code == EACCES || code == EPERM || has("Permission denied") || has("not permitted"))
    return "the game may not write into the save folder";
  // Matches the message FinishWrite makes when a write returns false without an exception;
  // rewording that message would turn this answer into the general one below.
  if (has("verified")) return "the new save could not be read back from the disk";
  return "the disk reported an error";
}

// Why a file could not be read, in the player's words.
std::string ReadProblem(int code) {
  if (code == EACCES || code == EPERM) return "the game has no permission to read it";
  return "the disk reported an error while reading it";
}

std::string Describe(std::exception_ptr e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
  }
  return "unknown error";
}
}  // namespace

// Kept in a function-local static rather than in the object, so the counts outlast a root that is
// destroyed and created again.
Oracle::Session& Oracle::SessionStats() {
  static Session s;
  return s;
}

Oracle::~Oracle() {
  if (oracle == this) oracle = nullptr;
}

void Oracle::Awake() {
  if (oracle && oracle != this) {
    // The flag makes the other hooks of the surplus root return early, so it neither loads nor
    // saves over the game of the first one.
    duplicate_ = true;
    engine::Destroy(gameObject());
    return;
  }
  oracle = this;
  engine::Runtime::Current().DontDestroyOnLoad(gameObject());
  currentSlot_ = Clamp(Prefs::GetInt(SlotPrefKey, 0));
  // Preferences that were lost (damaged, or deleted beside the saves) must not lead the player
  // into an empty slot 1: the slot written last is the one they played.
  const auto origin = Prefs::LoadedFrom();
  // Both conditions are needed: a preferences file that was read but holds no slot choice keeps
  // slot 0, and the guess is made just when the file itself did not load.
  if (!Prefs::HasKey(SlotPrefKey) && origin != Prefs::Origin::File) {
    if (auto latest = SaveManager::MostRecentlyWrittenSlot()) {
      currentSlot_ = *latest;
      // Kept, so the next start does not have to guess again.
      Prefs::SetInt(SlotPrefKey, currentSlot_);
      Prefs::Save();
      Log::Warning("The chosen save slot was lost with the preferences; File {} was saved last and is loaded.",
                   currentSlot_ + 1);
    }
  }
  wipeInProgress = false;
}

void Oracle::Start() {
  if (duplicate_) return;
  Load();
  // A target of zero or less means none was chosen, so the window's refresh rate takes its place
  // before frame pacing reads it.
  if (SaveData::StaticReferences::TargetFps() <= 0)
    SaveData::StaticReferences::SetTargetFps(engine::Window::RefreshRate());
  engine::FramePacing::SetTargetFrameRate(SaveData::StaticReferences::TargetFps());
  engine::FramePacing::SetVSyncCount(SaveData::StaticReferences::VSyncEnabled() ? 1 : 0);
  StartRoutine(MainSceneRoutine());
}

void Oracle::Update() {
  if (duplicate_) return;
  if (loaded) saveData.PlayTime += engine::Time::deltaTime();
}

engine::Routine Oracle::MainSceneRoutine() {
  auto& rt = engine::Runtime::Current();
  if (!rt.HasScene(MainScene)) {
    Log::Error("The scene '{}' is not registered; the game goes on in the first scene.", MainScene);
  } else {
    rt.LoadScene(MainScene);
    while (rt.activeScene() != MainScene) co_await engine::WaitForNextFrame{};
    // One more frame passes in the new scene before OnLoadData is raised. A raise reaches the
    // handlers subscribed when it began, so components that subscribe during this frame are still
    // included.
    co_await engine::WaitForNextFrame{};
  }
  EventHandler::LoadData();
  StartAutosaveLoop(FirstAutosaveDelaySeconds);
}

void Oracle::StartAutosaveLoop(float initialDelaySeconds) {
  // Ending the previous loop first keeps a repeated call from leaving two loops that write in
  // turn.
  StopAutosaveLoop();
  if (!gameObject() || !gameObject()->activeInHierarchy() || isDestroyed()) return;
  _autosaveRoutine = StartRoutine(AutosaveLoop(initialDelaySeconds));
}

void Oracle::StopAutosaveLoop() {
  try {
    if (_autosaveRoutine.Running()) StopRoutine(_autosaveRoutine);
  } catch (...) {
  }
  // The handle is dropped even when stopping threw, so the next start does not meet a stale
  // routine.
  _autosaveRoutine.Reset();
}

// The waits use real time, so a changed game speed does not move the saves. The catch sits inside
// the loop: a sync handler that throws costs one autosave instead of ending the routine.
engine::Routine Oracle::AutosaveLoop(float initialDelaySeconds) {
  if (initialDelaySeconds > 0) co_await engine::WaitForSecondsRealtime{initialDelaySeconds};
  for (;;) {
    if (!wipeInProgress) {
      try {
        // The frame goes on while the disk works.
        SaveToFileInBackground();
      } catch (...) {
        auto e = std::current_exception();
        Log::Warning("Autosave failed: {}", Describe(e));
        FeedbackForm::SubmitException("Save.Autosave", e, fmt::format("slot: {}", Clamp(currentSlot_) + 1));
      }
    }
    co_await engine::WaitForSecondsRealtime{AutosaveIntervalSeconds};
  }
}

// Reads the current slot and ends in one of three ways: the save is loaded, perhaps an older
// snapshot; the slot is held because its file could not be read; or a new game starts after the
// old files are archived. Each way passes through PostLoad, so loaded is true again afterwards.
// Callers raise OnLoadData themselves.
void Oracle::Load() {
  loaded = false;
  saveData = GameData{};
  const int slot = Clamp(currentSlot_);
  // A slot marked as deleted is expected to be empty, so for it the archiving and the player's
  // notice are left out and NewGame logs plain information instead of an error.
  const bool deleted = Prefs::GetInt(DeletedKey(slot), 0) == 1;
  // Every load reads the slot afresh: one that could not be read before may read now.
  heldSlot_ = -1;
  const bool hadProblem = health_.slotUnreadable || !health_.loadProblem.empty();
  health_.slotUnreadable = false;
  health_.loadProblem.clear();
  if (hadProblem) SaveHealthChanged.Raise();
  auto& store = SaveManager::Instance();
  try {
    store.SetCurrentSlot(fmt::format("Save{}", slot + 1));
    auto result = store.LoadAsync();
    // Unreadable is kept apart from damaged: the file may be whole and readable at the next start,
    // so it is neither archived nor replaced.
    if (result.status == SaveManager::LoadStatus::Unreadable) {
      HoldUnreadableSlot(slot, result.problem, result.errorCode, result.unreadable);
      return;
    }
    if (!result.found || !result.data) {
      fs::path archived;
      // The archive is made before the new game exists, so the first write of that game cannot mix
      // with or rotate out the files that failed to load.
      if (!deleted) archived = BackupSlotDirectoryIfExists(slot, "load_fail");
      if (!deleted && result.status == SaveManager::LoadStatus::Damaged)
        SetLoadProblem(fmt::format("The save of File {} was damaged and could not be loaded, so a new game was started. "
                                   "The damaged files are kept in {}.",
                                   slot + 1, archived.empty() ? SaveManager::SlotFolder(store.CurrentSlotName()).string()
                                                              : archived.string()));
      NewGame(deleted);
      return;
    }
    if (!result.damaged.empty())
      SetLoadProblem(fmt::format("The newest save of File {} was damaged, so the one before it was loaded. "
                                 "The damaged file is kept in {}.",
                                 slot + 1, result.archivedTo.empty() ? SaveManager::SlotFolder(store.CurrentSlotName()).string()
                                                                     : result.archivedTo.string()));
    saveData = std::move(*result.data);
    try {
      // After an aborted run inside the store this tries again; otherwise it finds nothing to do.
      SaveData::Migrations::SaveMigrationRunner::Run(saveData, AppInfo::Version(), store.CurrentSlotName(),
                                                     result.path);
    } catch (...) {
    }
    PostLoad();
    // The save is loaded; a summary key that cannot be written must not throw it away.
    try {
      PersistSlotMetadata();
    } catch (const std::exception& e) {
      Log::Warning("The slot summary of slot {} could not be written: {}", slot, e.what());
    }
    auto& s = SessionStats();
    s.loadedSave = true;
    s.newGame = false;
    s.slotUnreadable = false;
    s.loadedSlot = slot;
  } catch (...) {
    // This also catches errors from PostLoad, whose away-time event runs handlers that may throw.
    // The half-loaded data is dropped and the files are archived before the new game starts.
    auto e = std::current_exception();
    Log::Warning("New save system load failed or missing. {}", Describe(e));
    FeedbackForm::SubmitException("Save.Load", e, fmt::format("slot: {}", slot + 1));
    saveData = GameData{};
    fs::path archived;
    if (!deleted) archived = BackupSlotDirectoryIfExists(slot, "load_exception");
    if (!archived.empty())
      SetLoadProblem(fmt::format("The save of File {} could not be loaded, so a new game was started. Its files are kept in {}.",
                                 slot + 1, archived.string()));
    NewGame(deleted);
  }
}

void Oracle::HoldUnreadableSlot(int slot, const std::string& problem, int errorCode, const fs::path& file) {
  // The hold is set before PostLoad marks the game as loaded, because from then on WriteSlot would
  // otherwise accept a save of this empty game over the unread one.
  heldSlot_ = slot;
  const fs::path folder = SaveManager::SlotFolder(fmt::format("Save{}", slot + 1));
  Log::Error("The save of File {} could not be read ({}). It is left as it is in '{}', and nothing is saved into that "
             "slot until it can be read.",
             slot + 1, problem, folder.string());
  saveData = GameData{};
  saveData.DateStarted = NowText();
  // A game to look at meanwhile; it is not written anywhere unless the player saves it into another slot.
  PostLoad();
  health_.slotUnreadable = true;
  health_.loadProblem = fmt::format(
      "The save of File {} could not be read: {}. It is kept as it is in {}, and this game is not saved there. "
      "Close the game and start it again to try once more.",
      slot + 1, ReadProblem(errorCode), file.empty() ? folder.string() : file.parent_path().string());
  auto& s = SessionStats();
  s.loadedSave = false;
  s.newGame = false;
  s.slotUnreadable = true;
  s.loadedSlot = slot;
  SaveHealthChanged.Raise();
}

void Oracle::SetLoadProblem(std::string text) {
  Log::Warning("{}", text);
  health_.loadProblem = std::move(text);
  SaveHealthChanged.Raise();
}

void Oracle::DismissLoadProblem() {
  // The notice of a slot that cannot be read stays: saving there is still off.
  if (health_.slotUnreadable || health_.loadProblem.empty()) return;
  health_.loadProblem.clear();
  SaveHealthChanged.Raise();
}

// Raises SaveHealthChanged when the state changes, not at each write. A full disk reported by
// three autosaves gives one event, a later read-only folder gives another, and the first good
// write gives a third. The time of the last good write moves on silently.
void Oracle::SetWriteResult(bool ok, std::exception_ptr error) {
  if (ok) {
    health_.lastGoodWrite = NowText();
    if (!health_.writeFailing) return;
    health_.writeFailing = false;
    health_.writeProblem.clear();
    Log::Info("Saving works again.");
  } else {
    std::string problem = WriteProblem(error);
    if (health_.writeFailing && health_.writeProblem == problem) return;
    health_.writeFailing = true;
    health_.writeProblem = std::move(problem);
  }
  SaveHealthChanged.Raise();
}

// Expects saveData to be freshly emptied by the caller. The argument changes what is logged; the
// resulting game is the same either way.
void Oracle::NewGame(bool afterDelete) {
  const int slot = Clamp(currentSlot_);
  if (afterDelete) {
    Log::Info("No save found for intentionally deleted slot {}; starting new game.", slot);
    saveData.DateStarted = NowText();
  } else {
    Log::Error("Load failed or missing save for slot {}.", slot);
    saveData.DateStarted = NowText();
    std::string message;
    try {
      message = BuildLoadFailureMessage();
    } catch (...) {
      message = fmt::format("Save data for File {} could not be loaded. A new game will be created.", slot + 1);
    }
    Log::Warning("{}", message);
  }
  PostLoad();
  auto& s = SessionStats();
  s.loadedSave = false;
  s.newGame = true;
  s.slotUnreadable = false;
  s.loadedSlot = slot;
}

std::string Oracle::BuildLoadFailureMessage() const {
  return fmt::format(
      "Save data for File {} could not be loaded. A new game will be created. You may attempt to restore a backup.",
      Clamp(currentSlot_) + 1);
}

void Oracle::NullCheckers(GameData& data) { data.Repair(); }

// The repair comes first so that the steps after it work on complete data, and loaded is set
// before the away event, so a handler that saves is not turned away.
void Oracle::PostLoad() {
  NullCheckers(saveData);
  if (!saveData.GameVersionCreated || saveData.GameVersionCreated->empty()) saveData.GameVersionCreated = AppInfo::Version();
  loaded = true;
  // Saving stamps a quit time, so a game without one has not been saved yet and its start date is
  // now.
  if (!saveData.DateQuitString || saveData.DateQuitString->empty()) {
    saveData.DateStarted = NowText();
  } else {
    DateText::TimePoint quit;
    if (DateText::TryParseInvariant(*saveData.DateQuitString, quit)) {
      double seconds = std::chrono::duration<double>(engine::Clock::UtcNow() - quit).count();
      float away = static_cast<float>(seconds);
      // A quit time of 10:00 read at 10:30 gives 1800 seconds; if the device clock was set back to
      // 9:00, the result of -3600 becomes 0.
      if (away < 0) away = 0;
      EventHandler::AwayForTime(away);
    } else {
      // A damaged time stamp costs only the away time, never the save.
      Log::Warning("The saved quit time '{}' could not be read; no time away is counted.", *saveData.DateQuitString);
    }
  }
  // Done after the away event, so its handlers still see offline time as it was when the game was
  // saved.
  if (saveData.SavedPreferences && saveData.SavedPreferences->OfflineTimeAutoDisable)
    saveData.SavedPreferences->OfflineTimeActive = false;
}

// Beta iteration 3 stores its summary under keys such as "Beta3Slot0_Completion", apart from the
// release key "Slot0_Completion". The deleted flag carries no such prefix.
std::string Oracle::SummaryPrefix() const { return beta ? fmt::format("Beta{}", betaSaveIteration) : std::string(); }

Oracle::SlotSummary Oracle::Summary() const {
  return {saveData.CompletionPercentage, static_cast<float>(saveData.PlayTime), saveData.DateQuitString.value_or("")};
}

void Oracle::SetSummaryKeys(int slot, const SlotSummary& summary) {
  std::string prefix = SummaryPrefix();
  Prefs::SetFloat(fmt::format("{}Slot{}_Completion", prefix, slot), summary.completion);
  Prefs::SetFloat(fmt::format("{}Slot{}_Playtime", prefix, slot), summary.playTime);
  Prefs::SetString(fmt::format("{}Slot{}_Date", prefix, slot), summary.date);
}

// Takes the figures from the game in memory and writes the preferences to disk at once; the result
// tells whether that flush worked.
bool Oracle::PersistSlotMetadata(std::optional<int> slotIndex) {
  SetSummaryKeys(Clamp(slotIndex.value_or(currentSlot_)), Summary());
  return Prefs::Save();
}

bool Oracle::SaveInternal(int index) {
  auto& store = SaveManager::Instance();
  store.SetCurrentSlot(fmt::format("Save{}", Clamp(index) + 1));
  return store.SaveAsync(saveData);
}

// The one write path of both save operations; they differ only in how they log and report,
// and in that SaveToFile also clears the slot's deleted flag.
struct Oracle::WriteLabels {
  const char* skipLog;
  const char* skipCategory;
  const char* skipReason;
  const char* failLog;
  LogLevel failLevel;
  const char* failCategory;
  bool clearDeletedFlag;
};

// The order matters: refuse a held or unloaded slot, let the data owners copy their state into
// saveData, stamp version and time, then write. A background write prepares its snapshot here on
// the calling thread and leaves the disk work to the writer. Write failures end in FinishWrite,
// but an exception from an OnSaveData handler goes to the caller.
void Oracle::WriteSlot(int slot, const WriteLabels& labels, bool background) {
  // This check comes before the wipe check, so a wipe has to release the hold before it can write
  // into the slot.
  if (slot == heldSlot_) {
    Log::Warning("Not saving into File {}: its save could not be read, so it is kept as it is.", slot + 1);
    return;
  }
  // During a wipe OnSaveData is not raised, so nothing the data owners still hold is copied into
  // the emptied game. The loaded check is passed over as well.
  if (!wipeInProgress) {
    if (!loaded) {
      Log::Warning("{}", labels.skipLog);
      FeedbackForm::Submit(labels.skipCategory, fmt::format("slot: {}\n", slot + 1) + labels.skipReason +
                                                    AppInfo::EnvironmentLines());
      return;
    }
    EventHandler::SaveData();
  }
  if (!saveData.GameVersionCreated || saveData.GameVersionCreated->empty()) saveData.GameVersionCreated = AppInfo::Version();
  saveData.LastGameVersion = AppInfo::Version();
  // Stamped at each save and not just on quitting, so after a crash the time away counts from the
  // last save.
  saveData.DateQuitString = NowText();

  if (background) {
    auto& store = SaveManager::Instance();
    SaveManager::Prepared prepared;
    try {
      store.SetCurrentSlot(fmt::format("Save{}", slot + 1));
      prepared = store.Prepare(saveData);
    } catch (...) {
      // A snapshot that cannot be prepared is reported like a failed write, so the health state
      // and the failure count include it.
      FinishWrite(slot, labels, false, std::current_exception(), Summary(), true);
      return;
    }
    std::string name = prepared.slot;
    // The write may finish after this object is gone; the reference then yields null and the
    // result is dropped.
    engine::Ref<Oracle> self(this);
    // The summary is taken now, while it still matches the prepared snapshot. The labels are
    // captured by reference, so they must outlive the queued write; SaveToFileLabels returns a
    // static for that reason.
    SaveWriter::Instance().Queue(
        name, [p = std::move(prepared)] { return SaveManager::Instance().WritePrepared(p); },
        [self, slot, &labels, written = Summary()](bool ok, std::exception_ptr failure) {
          if (Oracle* o = self.get()) o->FinishWrite(slot, labels, ok, failure, written, true);
        });
    return;
  }
  bool ok = false;
  std::exception_ptr failure;
  try {
    ok = SaveInternal(slot);
  } catch (...) {
    failure = std::current_exception();
  }
  FinishWrite(slot, labels, ok, failure, Summary(), false);
}

void Oracle::FinishWrite(int slot, const WriteLabels& labels, bool ok, std::exception_ptr failure,
                         const SlotSummary& written, bool background) {
  // A write can fail by returning false or by throwing. Both become an exception here, so logging,
  // reporting and the player's message need one path.
  if (!ok && !failure)
    failure = std::make_exception_ptr(std::runtime_error("the new snapshot could not be verified; the previous save is kept"));
  if (failure) {
    ok = false;
    Log::Write(labels.failLevel, fmt::format("{}{}", labels.failLog, Describe(failure)));
    FeedbackForm::SubmitException(labels.failCategory, failure, fmt::format("slot: {}", slot + 1));
  }
  SetWriteResult(ok, failure);
  auto& s = SessionStats();
  if (!ok) {
    ++s.failedWrites;
    // The summary keys and the deleted flag describe what is on disk, so they wait for a good write.
    return;
  }
  ++s.writes;
  s.lastSlotWritten = slot;
  // The keys describe the snapshot that was written, not the game as it has gone on since.
  SetSummaryKeys(slot, written);
  if (labels.clearDeletedFlag) Prefs::DeleteKey(DeletedKey(slot));
  if (!background) {
    // The foreground path flushes the preferences before it returns, so the keys are on disk when
    // a save on quit ends.
    Prefs::Save();
    return;
  }
  // Flushing the preferences waits for the disk as much as the snapshot did: the writer does it.
  SaveWriter::Instance().QueuePreferences();
}

namespace {
const Oracle::WriteLabels& SaveToFileLabels() {
  static const Oracle::WriteLabels labels{"Skipping save: data has not been loaded yet.", "Save.SkipBeforeLoad",
                                          "Reason: Save attempted before any successful Load.\n",
                                          "New save system Save failed: ", LogLevel::Error, "Save.SaveToFile", true};
  return labels;
}
}  // namespace

void Oracle::SaveToFile() { WriteSlot(Clamp(currentSlot_), SaveToFileLabels()); }

void Oracle::SaveToFileInBackground() {
  // Without a window no frame is watched: the autosave waits for the one before it instead of
  // replacing it, so a headless game with a given seed always writes the same saves.
  if (engine::Platform::headless()) SaveWriter::Instance().WaitIdle();
  WriteSlot(Clamp(currentSlot_), SaveToFileLabels(), true);
}

void Oracle::SaveToSlot(int slotIndex) {
  static const WriteLabels labels{"Skipping SaveToSlot: data has not been loaded yet.",
                                  "Save.SkipBeforeLoad.SaveToSlot",
                                  "Reason: SaveToSlot attempted before any successful Load.\n",
                                  "New save system SaveToSlot failed: ", LogLevel::Warning, "Save.SaveToSlot", false};
  // WriteSlot names the target slot to the store for each write, so saving into another slot
  // leaves currentSlot_ alone and the next autosave still goes to the slot being played.
  WriteSlot(Clamp(slotIndex), labels);
}

// Saves the old slot, then loads the new one. The save must come while currentSlot_ still names
// the old slot, or the old game would be written into the new one. OnResetData comes before Load
// so that the data owners let go of the old game, and OnLoadData after it so that they rebuild
// from the new one.
void Oracle::SelectSlot(int slot) {
  slot = Clamp(slot);
  if (slot == currentSlot_) return;
  // Write errors are already handled in WriteSlot; what arrives here is a sync handler's
  // exception, and it does not stop the switch.
  try {
    SaveToFile();
  } catch (...) {
    auto e = std::current_exception();
    Log::Error("Pre-switch backup failed: {}", Describe(e));
    FeedbackForm::SubmitException("Save.PreSwitchBackup", e, fmt::format("fromSlot: {}", Clamp(currentSlot_) + 1));
  }
  // The loop is stopped before the slot changes and started anew after the load, so the new slot
  // gets the full first delay.
  StopAutosaveLoop();
  currentSlot_ = slot;
  Prefs::SetInt(SlotPrefKey, slot);
  Prefs::Save();
  EventHandler::ResetData();
  SaveData::StaticReferences::ActiveNpcMeetings().clear();
  Load();
  EventHandler::LoadData();
  StartAutosaveLoop(FirstAutosaveDelaySeconds);
}

void Oracle::WipeAllData() {
  wipeInProgress = true;
  // Cleared however the wipe ends: a stuck flag would stop every later autosave.
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clear{wipeInProgress};
  // The player chose to start this slot over: a save that could not be read goes into the archive
  // rather than being written over.
  if (heldSlot_ == Clamp(currentSlot_)) {
    // The files have to be moved while the slot is still held; once the hold is gone, the save at
    // the end of the wipe writes into this folder.
    BackupSlotDirectoryIfExists(heldSlot_, "unreadable");
    heldSlot_ = -1;
    health_.slotUnreadable = false;
    health_.loadProblem.clear();
    SaveHealthChanged.Raise();
  }
  // The player's preferences are lifted out before the reset and put back, since a wipe starts the
  // progress over and not the settings.
  auto prefs = std::move(saveData.SavedPreferences);
  saveData = GameData{};
  saveData.SavedPreferences = std::move(prefs);
  EventHandler::ResetData();
  SaveData::StaticReferences::ActiveNpcMeetings().clear();
  EventHandler::LoadData();
  // The flag is still set here, so the emptied game is written without asking the data owners for
  // their state. It is cleared when this method returns.
  SaveToFile();
}

// Replaces the preferences in memory with default ones; they reach the disk with the next save.
void Oracle::WipePreferences() { saveData.SavedPreferences.emplace(); }

// Moves the contents of a slot folder into "Archive/<reason>_<stamp>" inside it and returns that
// path. An empty path means there was no folder or the archive could not be made, and callers word
// their notice by it.
fs::path Oracle::BackupSlotDirectoryIfExists(int index, const std::string& reason) {
  try {
    const std::string slotName = fmt::format("Save{}", Clamp(index) + 1);
    const fs::path dir = SaveManager::SlotFolder(slotName);
    if (!fs::is_directory(dir)) return {};
    std::string used = reason;
    // An empty or blank reason passes this test too, and the folder name then starts with
    // "backup".
    if (std::all_of(used.begin(), used.end(), [](unsigned char c) { return std::isspace(c); })) used = "backup";
    const std::string name = used + "_" + DateText::Stamp(engine::Clock::UtcNow());
    const fs::path archive = dir / "Archive";
    fs::create_directories(archive);
    fs::path target = archive / name;
    std::string targetName = name;
    // Two archives with the same reason and stamp get "_1", "_2" and so on, so an earlier archive
    // is not mixed with a later one.
    for (int i = 1; fs::exists(target); ++i) {
      targetName = name + "_" + std::to_string(i);
      target = archive / targetName;
    }
    fs::create_directories(target);
    // The entries are listed before they are moved, because renaming files while a directory
    // iterator walks over them may make it skip some.
    std::vector<fs::path> files, folders;
    for (auto& entry : fs::directory_iterator(dir)) {
      std::error_code ec;
      if (entry.is_directory(ec)) {
        std::string n = entry.path().filename().string();
        std::string lower = n;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // The target lies inside the archive folder, which therefore cannot be moved into it.
        // Comparing in lower case also covers a folder spelled "archive".
        if (lower != "archive") folders.push_back(entry.path());
      } else {
        files.push_back(entry.path());
      }
    }
    for (auto& f : files) {
      std::error_code ec;
      // With an error code instead of an exception, a file that will not move stays where it is
      // and the others are still archived.
      fs::rename(f, target / f.filename(), ec);
    }
    for (auto& f : folders) {
      std::error_code ec;
      fs::rename(f, target / f.filename(), ec);
    }
    Log::Warning("Backed up save slot '{}' to '{}/Archive/{}' due to {}.", slotName, slotName, targetName, used);
    return target;
  } catch (const std::exception& e) {
    Log::Warning("Failed to back up slot directory: {}", e.what());
  }
  return {};
}

bool Oracle::IsSeasonalEligible() const {
  try {
    if (!saveData.GameVersionCreated || saveData.GameVersionCreated->empty() || minimumSeasonalGameVersion.empty())
      return false;
    // The version the game was created in decides, not the running one. A result of 0 counts, so
    // the minimum version itself qualifies; a missing version or a failed comparison means not
    // eligible.
    return Utilities::VersionUtil::Compare(saveData.GameVersionCreated, minimumSeasonalGameVersion) >= 0;
  } catch (...) {
    return false;
  }
}

void Oracle::SaveFromHook(const char* what) {
  // Quitting disables the root in the same frame, and minimising loses focus and pauses at
  // once: one write is enough, a second identical one would only push an older good snapshot
  // out of the rotation.
  const int64_t frame = engine::Time::frameCount();
  if (frame == lastHookSaveFrame_) return;
  // Noted before the save is tried, so a failed attempt is not repeated by another hook in the
  // same frame.
  lastHookSaveFrame_ = frame;
  // The engine's hooks have no one above them to catch a failing sync handler.
  try {
    SaveToFile();
  } catch (...) {
    auto e = std::current_exception();
    Log::Error("Saving {} failed: {}", what, Describe(e));
    FeedbackForm::SubmitException("Save.SaveToFile", e, fmt::format("slot: {}", Clamp(currentSlot_) + 1));
  }
}

void Oracle::OnApplicationQuit() {
  if (duplicate_ || oracle != this) return;
  try {
    // Raised before the save, so what its handlers change is part of the last snapshot. If one
    // fails with a standard exception, the save still follows.
    BeforeQuitSave.Raise();
  } catch (const std::exception& e) {
    Log::Error("Closing the run before quitting failed: {}", e.what());
  }
  SaveFromHook("on quit");
  if (health_.slotUnreadable)
    Log::Error("Closing the game: nothing was saved into File {}, whose save could not be read.", Clamp(currentSlot_) + 1);
  else if (health_.writeFailing)
    Log::Error("Closing the game while saving fails ({}): what was played since {} is not saved.", health_.writeProblem,
               health_.lastGoodWrite.empty() ? "the game started" : "the last save at " + health_.lastGoodWrite + " UTC");
}

void Oracle::OnDisable() {
  // A wipe writes its own emptied game, so a root disabled in the middle of one must not save from
  // here.
  if (duplicate_ || oracle != this || wipeInProgress) return;
  SaveFromHook("when the root was disabled");
  StopAutosaveLoop();
}

void Oracle::OnDestroy() {
  // A background write still on its way lands before the root is gone.
  if (!duplicate_) SaveWriter::Instance().WaitIdle();
  if (oracle == this) oracle = nullptr;
}

void Oracle::OnApplicationFocus(bool focused) {
  // Gaining focus changes nothing; the save is made on losing it, since the game may be closed
  // from there without a further hook.
  if (duplicate_ || oracle != this || focused) return;
  SaveFromHook("on focus loss");
}

void Oracle::OnApplicationPause(bool paused) {
  if (duplicate_ || oracle != this || !paused) return;
  SaveFromHook("on pause");
}

}  // namespace Harrowick
