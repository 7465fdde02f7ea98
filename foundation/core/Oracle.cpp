#include "foundation/core/Oracle.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/Window.h"
#include "engine/storage/Clock.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/DateText.h"
#include "foundation/save/SaveManager.h"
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
using Utilities::FeedbackForm;

Oracle* Oracle::oracle = nullptr;

namespace {
int Clamp(int slot) { return std::clamp(slot, 0, 2); }
std::string DeletedKey(int slot) { return fmt::format("Slot{}_Deleted", slot); }
std::string NowText() { return DateText::InvariantGeneral(engine::Clock::UtcNow()); }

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

Oracle::Session& Oracle::SessionStats() {
  static Session s;
  return s;
}

Oracle::~Oracle() {
  if (oracle == this) oracle = nullptr;
}

void Oracle::Awake() {
  if (oracle && oracle != this) {
    duplicate_ = true;
    engine::Destroy(gameObject());
    return;
  }
  oracle = this;
  engine::Runtime::Current().DontDestroyOnLoad(gameObject());
  currentSlot_ = Clamp(Prefs::GetInt(SlotPrefKey, 0));
  wipeInProgress = false;
}

void Oracle::Start() {
  if (duplicate_) return;
  Load();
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
    co_await engine::WaitForNextFrame{};
  }
  EventHandler::LoadData();
  StartAutosaveLoop(FirstAutosaveDelaySeconds);
}

void Oracle::StartAutosaveLoop(float initialDelaySeconds) {
  StopAutosaveLoop();
  if (!gameObject() || !gameObject()->activeInHierarchy() || isDestroyed()) return;
  _autosaveRoutine = StartRoutine(AutosaveLoop(initialDelaySeconds));
}

void Oracle::StopAutosaveLoop() {
  try {
    if (_autosaveRoutine.Running()) StopRoutine(_autosaveRoutine);
  } catch (...) {
  }
  _autosaveRoutine.Reset();
}

engine::Routine Oracle::AutosaveLoop(float initialDelaySeconds) {
  if (initialDelaySeconds > 0) co_await engine::WaitForSecondsRealtime{initialDelaySeconds};
  for (;;) {
    if (!wipeInProgress) {
      try {
        SaveToFile();
      } catch (...) {
        auto e = std::current_exception();
        Log::Warning("Autosave failed: {}", Describe(e));
        FeedbackForm::SubmitException("Save.Autosave", e, fmt::format("slot: {}", Clamp(currentSlot_) + 1));
      }
    }
    co_await engine::WaitForSecondsRealtime{AutosaveIntervalSeconds};
  }
}

void Oracle::Load() {
  loaded = false;
  saveData = GameData{};
  const int slot = Clamp(currentSlot_);
  const bool deleted = Prefs::GetInt(DeletedKey(slot), 0) == 1;
  auto& store = SaveManager::Instance();
  try {
    store.SetCurrentSlot(fmt::format("Save{}", slot + 1));
    auto result = store.LoadAsync();
    if (!result.found || !result.data) {
      if (!deleted) BackupSlotDirectoryIfExists(slot, "load_fail");
      NewGame(deleted);
      return;
    }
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
    s.loadedSlot = slot;
  } catch (...) {
    auto e = std::current_exception();
    Log::Warning("New save system load failed or missing. {}", Describe(e));
    FeedbackForm::SubmitException("Save.Load", e, fmt::format("slot: {}", slot + 1));
    saveData = GameData{};
    if (!deleted) BackupSlotDirectoryIfExists(slot, "load_exception");
    NewGame(deleted);
  }
}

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
  s.loadedSlot = slot;
}

std::string Oracle::BuildLoadFailureMessage() const {
  return fmt::format(
      "Save data for File {} could not be loaded. A new game will be created. You may attempt to restore a backup.",
      Clamp(currentSlot_) + 1);
}

void Oracle::NullCheckers(GameData& data) { data.Repair(); }

void Oracle::PostLoad() {
  NullCheckers(saveData);
  if (!saveData.GameVersionCreated || saveData.GameVersionCreated->empty()) saveData.GameVersionCreated = AppInfo::Version();
  loaded = true;
  if (!saveData.DateQuitString || saveData.DateQuitString->empty()) {
    saveData.DateStarted = NowText();
  } else {
    DateText::TimePoint quit;
    if (DateText::TryParseInvariant(*saveData.DateQuitString, quit)) {
      double seconds = std::chrono::duration<double>(engine::Clock::UtcNow() - quit).count();
      float away = static_cast<float>(seconds);
      if (away < 0) away = 0;
      EventHandler::AwayForTime(away);
    } else {
      // A damaged time stamp costs only the away time, never the save.
      Log::Warning("The saved quit time '{}' could not be read; no time away is counted.", *saveData.DateQuitString);
    }
  }
  if (saveData.SavedPreferences && saveData.SavedPreferences->OfflineTimeAutoDisable)
    saveData.SavedPreferences->OfflineTimeActive = false;
}

std::string Oracle::SummaryPrefix() const { return beta ? fmt::format("Beta{}", betaSaveIteration) : std::string(); }

bool Oracle::PersistSlotMetadata(std::optional<int> slotIndex) {
  int slot = Clamp(slotIndex.value_or(currentSlot_));
  std::string prefix = SummaryPrefix();
  Prefs::SetFloat(fmt::format("{}Slot{}_Completion", prefix, slot), saveData.CompletionPercentage);
  Prefs::SetFloat(fmt::format("{}Slot{}_Playtime", prefix, slot), static_cast<float>(saveData.PlayTime));
  Prefs::SetString(fmt::format("{}Slot{}_Date", prefix, slot), saveData.DateQuitString.value_or(""));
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

void Oracle::WriteSlot(int slot, const WriteLabels& labels) {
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
  saveData.DateQuitString = NowText();

  bool ok = false;
  try {
    ok = SaveInternal(slot);
    if (!ok) throw std::runtime_error("the new snapshot could not be verified; the previous save is kept");
  } catch (...) {
    auto e = std::current_exception();
    Log::Write(labels.failLevel, fmt::format("{}{}", labels.failLog, Describe(e)));
    FeedbackForm::SubmitException(labels.failCategory, e, fmt::format("slot: {}", slot + 1));
  }
  auto& s = SessionStats();
  if (!ok) {
    ++s.failedWrites;
    // The summary keys and the deleted flag describe what is on disk, so they wait for a good write.
    return;
  }
  ++s.writes;
  s.lastSlotWritten = slot;
  PersistSlotMetadata(slot);
  if (!labels.clearDeletedFlag) return;
  try {
    if (Prefs::GetInt(DeletedKey(slot), 0) == 1) {
      Prefs::DeleteKey(DeletedKey(slot));
      Prefs::Save();
    }
  } catch (...) {
  }
}

void Oracle::SaveToFile() {
  static const WriteLabels labels{"Skipping save: data has not been loaded yet.", "Save.SkipBeforeLoad",
                                  "Reason: Save attempted before any successful Load.\n",
                                  "New save system Save failed: ", LogLevel::Error, "Save.SaveToFile", true};
  WriteSlot(Clamp(currentSlot_), labels);
}

void Oracle::SaveToSlot(int slotIndex) {
  static const WriteLabels labels{"Skipping SaveToSlot: data has not been loaded yet.",
                                  "Save.SkipBeforeLoad.SaveToSlot",
                                  "Reason: SaveToSlot attempted before any successful Load.\n",
                                  "New save system SaveToSlot failed: ", LogLevel::Warning, "Save.SaveToSlot", false};
  WriteSlot(Clamp(slotIndex), labels);
}

void Oracle::SelectSlot(int slot) {
  slot = Clamp(slot);
  if (slot == currentSlot_) return;
  try {
    SaveToFile();
  } catch (...) {
    auto e = std::current_exception();
    Log::Error("Pre-switch backup failed: {}", Describe(e));
    FeedbackForm::SubmitException("Save.PreSwitchBackup", e, fmt::format("fromSlot: {}", Clamp(currentSlot_) + 1));
  }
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
  auto prefs = std::move(saveData.SavedPreferences);
  saveData = GameData{};
  saveData.SavedPreferences = std::move(prefs);
  EventHandler::ResetData();
  SaveData::StaticReferences::ActiveNpcMeetings().clear();
  EventHandler::LoadData();
  SaveToFile();
}

void Oracle::WipePreferences() { saveData.SavedPreferences.emplace(); }

void Oracle::BackupSlotDirectoryIfExists(int index, const std::string& reason) {
  try {
    const std::string slotName = fmt::format("Save{}", Clamp(index) + 1);
    const fs::path dir = SaveManager::SlotFolder(slotName);
    if (!fs::is_directory(dir)) return;
    std::string used = reason;
    if (std::all_of(used.begin(), used.end(), [](unsigned char c) { return std::isspace(c); })) used = "backup";
    const std::string name = used + "_" + DateText::Stamp(engine::Clock::UtcNow());
    const fs::path archive = dir / "Archive";
    fs::create_directories(archive);
    fs::path target = archive / name;
    std::string targetName = name;
    for (int i = 1; fs::exists(target); ++i) {
      targetName = name + "_" + std::to_string(i);
      target = archive / targetName;
    }
    fs::create_directories(target);
    std::vector<fs::path> files, folders;
    for (auto& entry : fs::directory_iterator(dir)) {
      std::error_code ec;
      if (entry.is_directory(ec)) {
        std::string n = entry.path().filename().string();
        std::string lower = n;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower != "archive") folders.push_back(entry.path());
      } else {
        files.push_back(entry.path());
      }
    }
    for (auto& f : files) {
      std::error_code ec;
      fs::rename(f, target / f.filename(), ec);
    }
    for (auto& f : folders) {
      std::error_code ec;
      fs::rename(f, target / f.filename(), ec);
    }
    Log::Warning("Backed up save slot '{}' to '{}/Archive/{}' due to {}.", slotName, slotName, targetName, used);
  } catch (const std::exception& e) {
    Log::Warning("Failed to back up slot directory: {}", e.what());
  }
}

bool Oracle::IsSeasonalEligible() const {
  try {
    if (!saveData.GameVersionCreated || saveData.GameVersionCreated->empty() || minimumSeasonalGameVersion.empty())
      return false;
    return Utilities::VersionUtil::Compare(saveData.GameVersionCreated, minimumSeasonalGameVersion) >= 0;
  } catch (...) {
    return false;
  }
}

void Oracle::SaveFromHook(const char* what) {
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
    BeforeQuitSave.Raise();
  } catch (const std::exception& e) {
    Log::Error("Closing the run before quitting failed: {}", e.what());
  }
  SaveFromHook("on quit");
}

void Oracle::OnDisable() {
  if (duplicate_ || oracle != this || wipeInProgress) return;
  SaveFromHook("when the root was disabled");
  StopAutosaveLoop();
}

void Oracle::OnDestroy() {
  if (oracle == this) oracle = nullptr;
}

void Oracle::OnApplicationFocus(bool focused) {
  if (duplicate_ || oracle != this || focused) return;
  SaveFromHook("on focus loss");
}

void Oracle::OnApplicationPause(bool paused) {
  if (duplicate_ || oracle != this || !paused) return;
  SaveFromHook("on pause");
}

}  // namespace Harrowick
