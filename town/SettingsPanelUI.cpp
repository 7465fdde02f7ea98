/*
 * Runs the options window: preferences, three save-file rows, export and import, and the display
 * name. Awake wires the controls and keeps their tokens for OnDestroy; the preference handlers
 * store through StaticReferences and then redraw their control. A load event reapplies the frame
 * rate and rereads the rows, while Update only renews the rows' texts at an interval. The current
 * slot's row is filled from the live save, the others from their meta file and Prefs. An import is
 * checked, confirmed where needed and archived before it replaces anything. Name requests go
 * through two callbacks whose answers may arrive after the panel is gone.
 */
#include "town/SettingsPanelUI.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/storage/Clock.h"
#include "engine/storage/DateTimeText.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/SettingsPanelUI.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/DateText.h"
#include "foundation/save/SaveImportExport.h"
#include "foundation/save/SaveManager.h"
#include "foundation/text/CalcUtils.h"
#include "town/SaveSlotReferences.h"
#include "world/audio/AudioManager.h"
#include "world/audio/AudioSettingsUI.h"
#include "world/services/IRunLoop.h"

namespace Dunmarrow::UI {

namespace fs = std::filesystem;
using Harrowick::Oracle;
using Harrowick::SaveData::StaticReferences;
using Harrowick::Utilities::CalcUtils;

namespace {

// Narrows the half-open range a to b from both ends: "  ab " ends with a = 2 and b = 4, giving
// "ab". Text of whitespace alone ends with a equal to b, which gives an empty string. The casts
// matter because isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool Blank(const std::string& s) { return Trim(s).empty(); }

// The rows are rewritten at an interval, so equal text is left alone.
void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.get(); t && t->text() != text) t->setText(text);
}

// A missing, an empty and an unparsable date all come back as nullopt, which the rows show as
// "Never".
std::optional<engine::Clock::TimePoint> ReadQuitDate(const Harrowick::SaveData::GameData& data) {
  if (!data.DateQuitString || data.DateQuitString->empty()) return std::nullopt;
  engine::Clock::TimePoint t;
  if (!Harrowick::SaveData::DateText::TryParseInvariant(*data.DateQuitString, t)) return std::nullopt;
  return t;
}

// Negative when the stamp lies ahead of the clock, for instance after the system time was set
// back; the callers raise that to 0.
double SecondsSince(engine::Clock::TimePoint t) {
  return std::chrono::duration<double>(engine::Clock::UtcNow() - t).count();
}

}  // namespace

// ---------------------------------------------------------------- wiring

void SettingsPanelUI::Wire(engine::ui::Button* button, std::function<void()> handler) {
  // Controls are optional: a null button is passed over, so Awake can wire a panel that lacks some
  // of them. Button and token are stored together because OnDestroy needs both.
  if (!button) return;
  wiring_.push_back({button, button->onClick.Subscribe(std::move(handler), this)});
}

void SettingsPanelUI::WireSlider(engine::ui::Slider* slider, void (SettingsPanelUI::*handler)(float)) {
  if (!slider) return;
  // The member pointer is captured by value and called on this panel, so one helper serves the
  // three duration sliders.
  sliders_.push_back({slider, slider->onValueChanged.Subscribe([this, handler](float v) { (this->*handler)(v); }, this)});
}

engine::ui::Image* SettingsPanelUI::ImageOf(engine::ui::Button* button) {
  // Null in, null out: UpdateButtonVisual accepts a null image, so callers need no test of their
  // own.
  if (!button) return nullptr;
  // The switch art sits on a child "Switch" when the button has a face of its own.
  if (engine::GameObject* sw = button->gameObject()->FindChild("Switch"))
    if (auto* img = sw->GetComponent<engine::ui::Image>()) return img;
  return button->gameObject()->GetComponent<engine::ui::Image>();
}

void SettingsPanelUI::Awake() {
  // Preferences.
  Wire(fullscreenWindowButton.get(), [this] { SetFullscreenWindow(); });
  Wire(windowButton.get(), [this] { SetWindowed(); });
  Wire(fpsButton.get(), [this] { ToggleFps(); });
  Wire(vSyncButton.get(), [this] { ToggleVSync(); });
  Wire(muteWhenUnfocusedButton.get(), [this] { ToggleMuteWhenUnfocused(); });
  Wire(playerDamageButton.get(), [this] { TogglePlayerDamage(); });
  Wire(enemyDamageButton.get(), [this] { ToggleEnemyDamage(); });
  Wire(dropTextButton.get(), [this] { ToggleDropText(); });
  Wire(autoPinButton.get(), [this] { ToggleAutoPin(); });
  Wire(stopVastiumButton.get(), [this] { ToggleStopOnVastium(); });
  Wire(lockStatsButton.get(), [this] { ToggleLockStats(); });
  WireSlider(dropTextDurationSlider.get(), &SettingsPanelUI::OnDropDurationChanged);
  WireSlider(playerDamageDurationSlider.get(), &SettingsPanelUI::OnPlayerDurationChanged);
  WireSlider(enemyDamageDurationSlider.get(), &SettingsPanelUI::OnEnemyDurationChanged);

  // An image that was already assigned is kept; the search runs only for an unset one.
  if (!vSyncImage) vSyncImage = ImageOf(vSyncButton.get());
  engine::FramePacing::SetVSyncCount(StaticReferences::VSyncEnabled() ? 1 : 0);
  UpdateButtonVisual(vSyncImage.get(), StaticReferences::VSyncEnabled());
  // With vsync on, ApplyFps follows the display and not the stored target, so the FPS button would
  // have no visible effect.
  if (auto* b = fpsButton.get()) b->setInteractable(!StaticReferences::VSyncEnabled());
  if (!muteWhenUnfocusedImage) muteWhenUnfocusedImage = ImageOf(muteWhenUnfocusedButton.get());
  if (!autoPinImage) autoPinImage = ImageOf(autoPinButton.get());
  if (!stopVastiumImage) stopVastiumImage = ImageOf(stopVastiumButton.get());
  if (!lockStatsImage) lockStatsImage = ImageOf(lockStatsButton.get());
  UpdateButtonVisual(muteWhenUnfocusedImage.get(), StaticReferences::MuteWhenUnfocused());
  UpdateButtonVisual(autoPinImage.get(), StaticReferences::AutoPinActiveQuests());
  UpdateButtonVisual(stopVastiumImage.get(), StaticReferences::StopAutocraftOnVastium());
  UpdateButtonVisual(lockStatsImage.get(), StaticReferences::LockAutocraftStatSet());
  // The lock rules out the stop switch; ToggleLockStats and ToggleStopOnVastium keep the same
  // rule.
  if (auto* b = stopVastiumButton.get()) b->setInteractable(!StaticReferences::LockAutocraftStatSet());
  if (!playerDamageImage) playerDamageImage = ImageOf(playerDamageButton.get());
  if (!enemyDamageImage) enemyDamageImage = ImageOf(enemyDamageButton.get());
  // These three images are only looked up here. Their on or off state is drawn a frame later by
  // ApplySettings.
  if (!dropTextImage) dropTextImage = ImageOf(dropTextButton.get());

  // The load handlers test this weak pointer before they touch the panel, so an event that reaches
  // them after its life has ended does nothing.
  std::weak_ptr<int> alive = life();
  loadFpsToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) ApplyFps();
      },
      this);
  ApplyFps();
  StartRoutine(ApplySettingsNextFrame());

  // Slots.
  saveSlots = {saveSlot1, saveSlot2, saveSlot3};
  if (auto* field = newUsernameInput.get()) {
    field->setCharacterLimit(UsernameMaxLength);
    // Works on single characters as they are entered; OnApplyUsernameClicked still checks the
    // finished name.
    field->onValidateInput = &SettingsPanelUI::FilterWhitespace;
  }
  Wire(applyUsernameButton.get(), [this] { OnApplyUsernameClicked(); });
  Wire(openSaveFolderButton.get(), [this] { OpenSaveLocation(); });
  Wire(openExportWindowButton.get(), [this] { OnOpenExportWindow(); });
  Wire(copyExportButton.get(), [this] { CopyExportToClipboard(); });
  Wire(openImportWindowButton.get(), [this] { OnOpenImportWindow(); });
  Wire(pasteImportClipboardButton.get(), [this] { PasteClipboardToImportInput(); });
  Wire(importConfirmButton.get(), [this] { OnImportClick(); });
  for (int i = 0; i < 3; ++i) {
    SaveSlotReferences* row = saveSlots[static_cast<size_t>(i)].get();
    if (!row) continue;
    // The index is captured by value, so a button keeps its own row after the loop has moved on.
    Wire(row->saveButton.get(), [this, i] { OnSave(i); });
    Wire(row->loadDeleteButton.get(), [this, i] { OnLoadOrDelete(i); });
    Wire(row->toggleSafetyButton.get(), [this, i] { ToggleSafety(i); });
    if (!row->safetyToggleImage) row->safetyToggleImage = ImageOf(row->toggleSafetyButton.get());
    UpdateButtonVisual(row->safetyToggleImage.get(), row->safetyEnabled);
    SetText(row->loadDeleteText, row->safetyEnabled ? "Delete" : "Load");
  }
  RefreshAllSlots();
  // The volume sliders: the audio manager refreshes them on every load.
  if (auto* audio = gameObject()->GetComponentInChildren<AudioSettingsUI>(true)) {
    if (auto* manager = Audio::AudioManager::Instance()) manager->audioSettingsUI = audio;
    audio->SetSliders();
  }
  loadSlotsToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) RefreshAllSlots();
      },
      this);
}

void SettingsPanelUI::Start() { LoadUsername(); }

void SettingsPanelUI::OnEnable() {
  // The first periodic refresh comes one full interval after the panel is enabled; Awake has
  // already filled the rows.
  nextSlotInfoUpdate = engine::Time::realtimeSinceStartup() + slotInfoUpdateInterval;
}

void SettingsPanelUI::Update() {
  if (engine::Time::realtimeSinceStartup() >= nextSlotInfoUpdate) {
    UpdateSlotInfo();
    // Counted from now and not from the missed time, so a long stall causes one refresh and no
    // burst of late ones.
    nextSlotInfoUpdate = engine::Time::realtimeSinceStartup() + slotInfoUpdateInterval;
  }
}

// Buttons and sliders may be gone before the panel, so their references are resolved again first.
// The load event does not belong to the panel, and both of its subscriptions must be ended here.
void SettingsPanelUI::OnDestroy() {
  for (Wiring& w : wiring_)
    if (engine::ui::Button* b = w.button.get()) b->onClick.Unsubscribe(w.token);
  for (SliderWiring& w : sliders_)
    if (engine::ui::Slider* s = w.slider.get()) s->onValueChanged.Unsubscribe(w.token);
  wiring_.clear();
  sliders_.clear();
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadFpsToken_);
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadSlotsToken_);
}

// ---------------------------------------------------------------- preferences

void SettingsPanelUI::UpdateButtonVisual(engine::ui::Image* image, bool on) {
  if (!image) return;
  const engine::Sprite* s = on ? onSprite : offSprite;
  // Without a sprite for the wanted state, the image keeps the one it has.
  if (s) image->setSprite(s);
}

void SettingsPanelUI::ApplyFps() {
  // A stored 0 is replaced by Fps60 before it can be used as a target. A missing key already reads
  // as Fps60 and is not written.
  if (engine::Prefs::GetInt(StaticReferences::TargetFpsKey, Fps60) == 0) StaticReferences::SetTargetFps(Fps60);
  const bool vsync = StaticReferences::VSyncEnabled();
  engine::FramePacing::SetVSyncCount(vsync ? 1 : 0);
  engine::FramePacing::SetTargetFrameRate(vsync ? engine::FramePacing::FollowVSync : StaticReferences::TargetFps());
  UpdateButtonVisual(vSyncImage.get(), vsync);
  if (auto* b = fpsButton.get()) b->setInteractable(!vsync);
  UpdateFpsButtonText();
}

void SettingsPanelUI::UpdateFpsButtonText() { SetText(fpsButtonText, fmt::format("FPS: {}", StaticReferences::TargetFps())); }

void SettingsPanelUI::ToggleFps() {
  // Any target other than Fps60 goes back to Fps60, so an unusual stored value needs one press to
  // return to the pair.
  StaticReferences::SetTargetFps(StaticReferences::TargetFps() == Fps60 ? Fps120 : Fps60);
  ApplyFps();
}

void SettingsPanelUI::ToggleVSync() {
  const bool on = !StaticReferences::VSyncEnabled();
  StaticReferences::SetVSyncEnabled(on);
  UpdateButtonVisual(vSyncImage.get(), on);
  if (auto* b = fpsButton.get()) b->setInteractable(!on);
  // Turning vsync off brings the stored target back through ApplyFps. Turning it on leaves that
  // stored value alone, so the player's choice survives the switch.
  if (!on) {
    ApplyFps();
  } else {
    engine::FramePacing::SetTargetFrameRate(engine::FramePacing::FollowVSync);
    UpdateFpsButtonText();
  }
}

void SettingsPanelUI::SetFullscreenWindow() { engine::Window::SetFullscreen(true); }
void SettingsPanelUI::SetWindowed() { engine::Window::SetFullscreen(false); }

void SettingsPanelUI::ToggleMuteWhenUnfocused() {
  const bool on = !StaticReferences::MuteWhenUnfocused();
  StaticReferences::SetMuteWhenUnfocused(on);
  UpdateButtonVisual(muteWhenUnfocusedImage.get(), on);
  // Hands the new setting to the audio manager at once, with no wait for the next change of focus.
  if (auto* audio = Audio::AudioManager::Instance()) audio->ApplyFocusMuteNow();
}

void SettingsPanelUI::TogglePlayerDamage() {
  StaticReferences::SetPlayerFloatingDamage(!StaticReferences::PlayerFloatingDamage());
  UpdateButtonVisual(playerDamageImage.get(), StaticReferences::PlayerFloatingDamage());
}

void SettingsPanelUI::ToggleEnemyDamage() {
  StaticReferences::SetEnemyFloatingDamage(!StaticReferences::EnemyFloatingDamage());
  UpdateButtonVisual(enemyDamageImage.get(), StaticReferences::EnemyFloatingDamage());
}

void SettingsPanelUI::ToggleDropText() {
  StaticReferences::SetItemDropFloatingText(!StaticReferences::ItemDropFloatingText());
  UpdateButtonVisual(dropTextImage.get(), StaticReferences::ItemDropFloatingText());
}

void SettingsPanelUI::ToggleAutoPin() {
  StaticReferences::SetAutoPinActiveQuests(!StaticReferences::AutoPinActiveQuests());
  UpdateButtonVisual(autoPinImage.get(), StaticReferences::AutoPinActiveQuests());
}

void SettingsPanelUI::ToggleStopOnVastium() {
  // The button is disabled while the lock is on, but the handler keeps the rule by itself for
  // calls that come another way.
  if (StaticReferences::LockAutocraftStatSet()) return;
  StaticReferences::SetStopAutocraftOnVastium(!StaticReferences::StopAutocraftOnVastium());
  UpdateButtonVisual(stopVastiumImage.get(), StaticReferences::StopAutocraftOnVastium());
}

void SettingsPanelUI::ToggleLockStats() {
  const bool locked = !StaticReferences::LockAutocraftStatSet();
  StaticReferences::SetLockAutocraftStatSet(locked);
  UpdateButtonVisual(lockStatsImage.get(), locked);
  // Locking forces the stop switch off and stores that. Unlocking only frees the button; the
  // earlier choice is not restored.
  if (locked && StaticReferences::StopAutocraftOnVastium()) {
    StaticReferences::SetStopAutocraftOnVastium(false);
    UpdateButtonVisual(stopVastiumImage.get(), false);
  }
  if (auto* b = stopVastiumButton.get()) b->setInteractable(!locked);
}

void SettingsPanelUI::OnDropDurationChanged(float v) {
  // The slider's fraction stands for 0 to 10 seconds, so 0.35 stores 3.5. ApplySettings divides by
  // the same 10; change both together.
  StaticReferences::SetDropFloatingTextDuration(std::clamp(v * 10.0f, 0.0f, 10.0f));
  UpdateDurationTexts();
}

void SettingsPanelUI::OnPlayerDurationChanged(float v) {
  // Here the full slider is 2 seconds: 0.75 stores 1.5, and ApplySettings multiplies by 0.5 to get
  // back. The enemy slider uses the same scale.
  StaticReferences::SetPlayerDamageTextDuration(std::clamp(v * 2.0f, 0.0f, 2.0f));
  UpdateDurationTexts();
}

void SettingsPanelUI::OnEnemyDurationChanged(float v) {
  StaticReferences::SetEnemyDamageTextDuration(std::clamp(v * 2.0f, 0.0f, 2.0f));
  UpdateDurationTexts();
}

// Reads the stored values and not the sliders, so the texts show the durations after clamping.
void SettingsPanelUI::UpdateDurationTexts() {
  auto time = [](float s) { return CalcUtils::FormatTime(s, true, true, 0.6f, true, true); };
  SetText(dropTextDurationText, "Drops | " + time(StaticReferences::DropFloatingTextDuration()));
  SetText(playerDamageDurationText, "Enemies damage | " + time(StaticReferences::PlayerDamageTextDuration()));
  SetText(enemyDamageDurationText, "Caleb's damage | " + time(StaticReferences::EnemyDamageTextDuration()));
}

engine::Routine SettingsPanelUI::ApplySettingsNextFrame() {
  co_await engine::WaitForNextFrame{};
  ApplySettings();
}

void SettingsPanelUI::ApplySettings() {
  if (auto* s = dropTextDurationSlider.get()) s->setValue(StaticReferences::DropFloatingTextDuration() / 10.0f);
  if (auto* s = playerDamageDurationSlider.get()) s->setValue(StaticReferences::PlayerDamageTextDuration() * 0.5f);
  if (auto* s = enemyDamageDurationSlider.get()) s->setValue(StaticReferences::EnemyDamageTextDuration() * 0.5f);
  // Called directly, so the texts are right even if a slider is unset or its value did not change.
  UpdateDurationTexts();
  UpdateButtonVisual(playerDamageImage.get(), StaticReferences::PlayerFloatingDamage());
  UpdateButtonVisual(enemyDamageImage.get(), StaticReferences::EnemyFloatingDamage());
  UpdateButtonVisual(dropTextImage.get(), StaticReferences::ItemDropFloatingText());
  UpdateButtonVisual(autoPinImage.get(), StaticReferences::AutoPinActiveQuests());
  const bool vsync = StaticReferences::VSyncEnabled();
  engine::FramePacing::SetVSyncCount(vsync ? 1 : 0);
  UpdateButtonVisual(vSyncImage.get(), vsync);
  if (auto* b = fpsButton.get()) b->setInteractable(!vsync);
}

// ---------------------------------------------------------------- slots

std::string SettingsPanelUI::SlotKey(int index, const std::string& field) {
  // With beta on and iteration 2, index 0 and "Playtime" give "Beta2Slot0_Playtime"; otherwise the
  // key is "Slot0_Playtime". The index counts from 0 here, unlike the folder names, which start at
  // Save1.
  const Oracle* root = Oracle::oracle;
  const std::string prefix = root && root->beta ? fmt::format("Beta{}", root->betaSaveIteration) : "";
  return fmt::format("{}Slot{}_{}", prefix, index, field);
}

std::string SettingsPanelUI::ShortTime(double seconds) { return CalcUtils::FormatTime(seconds, false, true, 0.6f, true, true); }

bool SettingsPanelUI::RunMapExists() {
  // A current map is taken to mean that a run is going on, which blocks loading and deleting.
  return Services::IRunLoop::Get().CurrentMap() != nullptr;
}

void SettingsPanelUI::RefreshAllSlots() {
  for (int i = 0; i < 3; ++i) RefreshSlot(i);
}

// The full refresh, which reads the disk for a slot that is not current. It leaves the results in
// the row and in createdVersionBySlot, where UpdateSlotDynamic finds them later without opening a
// file.
void SettingsPanelUI::RefreshSlot(int i) {
  SaveSlotReferences* row = saveSlots[static_cast<size_t>(i)].get();
  if (!row) return;
  const Oracle* root = Oracle::oracle;
  const bool current = root && root->CurrentSlot() == i;
  float completion = 0;
  // Cleared first, so a slot whose file has since been deleted does not keep its old date.
  row->lastPlayed.reset();
  if (current) {
    completion = root->saveData.CompletionPercentage;
    row->lastPlayed = ReadQuitDate(root->saveData);
  } else {
    std::string playtime = "Playtime: None";
    try {
      const fs::path meta = Harrowick::SaveData::SaveManager::SlotFolder(fmt::format("Save{}", i + 1)) /
                            Harrowick::SaveData::SaveManager::kMeta;
      // Cleared before the file is looked for, so an empty slot ends up with "Unknown" as its
      // version.
      createdVersionBySlot[static_cast<size_t>(i)].clear();
      if (fs::exists(meta)) {
        std::ifstream in(meta, std::ios::binary);
        // Malformed text throws here, as the last argument asks, and the catch below turns it into
        // an empty row.
        const nlohmann::json view = nlohmann::json::parse(in, nullptr, true);
        const int schema = view.value("schemaVersion", 0);
        // Completion and playtime come from Prefs, not from the meta file. A file with no schema
        // version, or one of 0, shows 0%.
        completion = schema > 0 ? engine::Prefs::GetFloat(SlotKey(i, "Completion"), 0) : 0;
        const float seconds = engine::Prefs::GetFloat(SlotKey(i, "Playtime"), 0);
        if (seconds > 0) playtime = "Playtime: " + ShortTime(seconds);
        const auto created = view.find("createdVersion");
        if (created != view.end() && created->is_string())
          createdVersionBySlot[static_cast<size_t>(i)] = created->get<std::string>();
        const auto stamp = view.find("timestampUtc");
        engine::Clock::TimePoint t;
        // A missing or unreadable stamp leaves lastPlayed unset, and the row then says "Never".
        if (stamp != view.end() && stamp->is_string() &&
            engine::DateTimeText::TryParseRoundTrip(stamp->get<std::string>(), t))
          row->lastPlayed = t;
      }
    } catch (const std::exception& e) {
      // A later step may throw after some values were filled in. Playtime, date and version go
      // back to empty together, so the row does not mix old and new details.
      playtime = "Playtime: None";
      row->lastPlayed.reset();
      createdVersionBySlot[static_cast<size_t>(i)].clear();
      engine::Log::Error("Failed to refresh slot {}: {}", i, e.what());
    }
    // For the current slot this text is written by UpdateSlotDynamic from the live save.
    SetText(row->playtimeText, playtime);
  }
  // Must be stored before UpdateSlotDynamic, which prints it for a slot that is not current.
  row->completionPercentage = completion;
  UpdateSlotDynamic(i);
  SetText(row->loadDeleteText, row->safetyEnabled ? "Delete" : "Load");
  UpdateSlotInteractivity(i);
}

void SettingsPanelUI::UpdateSlotInfo() {
  for (int i = 0; i < 3; ++i) UpdateSlotDynamic(i);
}

// Renews what changes with time, chiefly how long ago a file was saved or played. It works from
// memory, so it can run at an interval for the three rows.
void SettingsPanelUI::UpdateSlotDynamic(int i) {
  SaveSlotReferences* row = saveSlots[static_cast<size_t>(i)].get();
  if (!row) return;
  const Oracle* root = Oracle::oracle;
  const bool current = root && root->CurrentSlot() == i;
  std::string last;
  std::string version;
  if (current) {
    row->completionPercentage = root->saveData.CompletionPercentage;
    // round takes halves away from zero before formatting, so 42.5 shows as 43; formatting alone
    // would give 42.
    SetText(row->fileNameText, fmt::format("File {} | {:.0f}% - Active", i + 1, std::round(row->completionPercentage)));
    SetText(row->playtimeText, root->saveData.PlayTime > 0 ? "Playtime: " + ShortTime(root->saveData.PlayTime)
                                                           : std::string("Playtime: None"));
    const auto quit = ReadQuitDate(root->saveData);
    // The floor of 0 keeps a save stamped ahead of the clock from showing a negative age.
    last = quit ? "Last Save: " + ShortTime(std::max(0.0, SecondsSince(*quit))) : std::string("Last Save: Never");
    version = root->saveData.GameVersionCreated.value_or("");
  } else {
    SetText(row->fileNameText, fmt::format("File {} | {:.0f}%", i + 1, std::round(row->completionPercentage)));
    if (row->lastPlayed) {
      last = "Last Played: " + engine::DateTimeText::LocalShortDateTime(*row->lastPlayed) + " \u2022 " +
             ShortTime(std::max(0.0, SecondsSince(*row->lastPlayed))) + " ago";
    } else {
      last = "Last Played: Never";
    }
    version = createdVersionBySlot[static_cast<size_t>(i)];
  }
  // Covers both branches: a live save without a creation version and a slot whose meta file gave
  // none.
  if (version.empty()) version = "Unknown";
  SetText(row->lastPlayedText, last + "\n<size=80%>Created with version: " + version + "</size>");
}

void SettingsPanelUI::UpdateSlotInteractivity(int i) {
  SaveSlotReferences* row = saveSlots[static_cast<size_t>(i)].get();
  if (!row) return;
  const Oracle* root = Oracle::oracle;
  const bool current = root && root->CurrentSlot() == i;
  const bool running = RunMapExists();
  // With safety off, the current row can only save and another row can only load. With safety on,
  // both can save or delete, so overwriting or deleting another file takes the extra switch first.
  if (auto* b = row->saveButton.get()) b->setInteractable(row->safetyEnabled || current);
  // Loading another file, and deleting any, wait until the run is over.
  if (auto* b = row->loadDeleteButton.get()) b->setInteractable(!running && (row->safetyEnabled || !current));
}

void SettingsPanelUI::ToggleSafety(int i) {
  SaveSlotReferences* row = saveSlots[static_cast<size_t>(i)].get();
  if (!row) return;
  row->safetyEnabled = !row->safetyEnabled;
  UpdateButtonVisual(row->safetyToggleImage.get(), row->safetyEnabled);
  // The same button loads or deletes depending on safetyEnabled, so its label and its
  // interactivity must change along with the flag.
  SetText(row->loadDeleteText, row->safetyEnabled ? "Delete" : "Load");
  UpdateSlotInteractivity(i);
}

void SettingsPanelUI::OnSave(int i) {
  SaveSlot(i);
  // Runs after a failed save too, because SaveSlot logs the exception and returns normally. The
  // row then shows what is really there.
  RefreshSlot(i);
}

void SettingsPanelUI::SaveSlot(int i) {
  try {
    if (Oracle* root = Oracle::oracle) root->SaveToSlot(i);
  } catch (const std::exception& e) {
    engine::Log::Error("Failed to save slot {}: {}", i, e.what());
  }
}

void SettingsPanelUI::DeleteSlot(int i) {
  try {
    // The full name is needed: a plain DeleteSlot would call this method again without end.
    Harrowick::SettingsPanelUI::DeleteSlot(i);
  } catch (const std::exception& e) {
    engine::Log::Error("Failed to delete slot {}: {}", i, e.what());
  }
}

void SettingsPanelUI::OnLoadOrDelete(int i) {
  SaveSlotReferences* row = saveSlots[static_cast<size_t>(i)].get();
  Oracle* root = Oracle::oracle;
  if (!row || !root) return;
  // Checked again at the click, because the button's state is set only when the row is refreshed
  // or its safety toggled, and a run may have begun since.
  if (RunMapExists()) {
    engine::Log::Warning("Files are loaded and deleted in town, not during a run.");
    return;
  }
  if (row->safetyEnabled) {
    DeleteSlot(i);
    // Deleting the current file leaves its game in memory, so that is wiped as well. For another
    // slot only its row has to change.
    if (i == root->CurrentSlot())
      root->WipeAllData();  // its load event refreshes the rows
    else
      RefreshSlot(i);
    return;
  }
  // The current file is already loaded, so loading it again is ignored and unsaved progress stays.
  if (i == root->CurrentSlot()) return;
  // Done before the switch, while CurrentSlot still names the file being left.
  SaveSlot(root->CurrentSlot());
  // Switching raises the reset and load events itself; raising them again here would run every
  // owner's load-time work twice.
  root->SelectSlot(i);
  RefreshAllSlots();
}

// ---------------------------------------------------------------- export, import, folder

void SettingsPanelUI::OpenSaveLocation() { engine::Platform::OpenUrl(engine::Platform::FileUrl(engine::Paths::DataDir())); }

void SettingsPanelUI::SetExportStatus(const std::string& text) { SetText(exportStatusText, text); }
void SettingsPanelUI::SetImportStatus(const std::string& text) { SetText(importStatusText, text); }

void SettingsPanelUI::OnOpenExportWindow() {
  try {
    // Raised before the export is taken, so that whatever its listeners write is part of the
    // string.
    Harrowick::EventHandler::SaveData();
    const auto text = Harrowick::SaveData::SaveImportExport::ExportCurrentSlot(true);
    // An export that yields nothing empties the field, so an older string cannot be copied by
    // mistake.
    if (auto* field = exportInput.get()) field->setText(text.value_or(""));
    if (auto* p = exportPanel.get()) p->SetActive(true);
    if (auto* p = importPanel.get()) p->SetActive(false);
    SetExportStatus("Exported to clipboard");
  } catch (const std::exception& e) {
    SetExportStatus(std::string("Export failed: ") + e.what());
  }
}

void SettingsPanelUI::CopyExportToClipboard() {
  try {
    // Copies what the field holds now, including any edits; without a field the clipboard receives
    // an empty string.
    engine::Platform::SetClipboard(exportInput ? exportInput->text() : std::string());
    SetExportStatus("Copied export string");
  } catch (const std::exception& e) {
    SetExportStatus(std::string("Copy failed: ") + e.what());
  }
}

void SettingsPanelUI::OnOpenImportWindow() {
  try {
    if (auto* p = importPanel.get()) p->SetActive(true);
    if (auto* p = exportPanel.get()) p->SetActive(false);
    // Opening the window drops a confirmation left over from before, so the next import that needs
    // one asks again.
    pendingImport_.clear();
    SetImportStatus("");
  } catch (const std::exception& e) {
    SetImportStatus(std::string("Open import window failed: ") + e.what());
  }
}

void SettingsPanelUI::PasteClipboardToImportInput() {
  try {
    // Only fills the field. Text pasted this way counts as coming from the field, so OnImportClick
    // asks about it only when a longer game would be replaced.
    if (auto* field = importInput.get()) field->setText(engine::Platform::GetClipboard());
  } catch (const std::exception& e) {
    SetImportStatus(std::string("Paste failed: ") + e.what());
  }
}

// Copies the current slot's files into a folder of their own under Archive. True also covers a
// slot with nothing on disk; false tells OnImportClick to leave the save alone.
bool SettingsPanelUI::ArchiveCurrentSlot(const std::string& reason) {
  const Oracle* root = Oracle::oracle;
  if (!root) return false;
  try {
    const fs::path dir = Harrowick::SaveData::SaveManager::SlotFolder(fmt::format("Save{}", root->CurrentSlot() + 1));
    if (!fs::is_directory(dir)) return true;  // nothing on disk yet
    const std::string stamp = Harrowick::SaveData::DateText::Stamp(engine::Clock::UtcNow());
    fs::path target = dir / "Archive" / (reason + "_" + stamp);
    // Two imports within one stamp must not share a folder: if before_import_<stamp> exists, the
    // next tries end in _1, _2 and so on until a name is free.
    for (int n = 1; fs::exists(target); ++n) target = dir / "Archive" / fmt::format("{}_{}_{}", reason, stamp, n);
    fs::create_directories(target);
    // Only regular files directly in the slot folder are copied. That skips the Archive folder
    // itself, so archives do not nest inside one another.
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), target / entry.path().filename());
    engine::Log::Info("Archived File {} to '{}' before an import.", root->CurrentSlot() + 1, target.string());
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("Could not archive the current file before an import: {}", e.what());
    // A copy that failed partway counts as no archive, even though some files may already be in
    // the target folder.
    return false;
  }
}

void SettingsPanelUI::OnImportClick() {
  using Harrowick::SaveData::SaveImportExport;
  try {
    std::string input;
    // The field has priority; the clipboard is read only when the field is missing or blank.
    const bool fromField = importInput && !Blank(importInput->text());
    input = fromField ? importInput->text() : engine::Platform::GetClipboard();
    if (Blank(input)) {
      pendingImport_.clear();
      SetImportStatus("Nothing to import");
      return;
    }
    // Refused strings never reach the archive or the save.
    const SaveImportExport::ImportCheck check = SaveImportExport::CheckImport(input);
    if (!check.ok) {
      pendingImport_.clear();
      SetImportStatus("Import failed: " + check.error);
      return;
    }
    // Text the player has not looked at, or a game shorter than the current one: ask first.
    const bool confirmed = !pendingImport_.empty() && pendingImport_ == input;
    // A first press with clipboard text X puts X in the field, remembers it and asks. The second
    // press reads X from the field, finds it equal to pendingImport_ and goes on. Different text
    // in between fails that comparison and is judged afresh.
    if (!confirmed && (!fromField || check.replacesLongerGame)) {
      if (auto* field = importInput.get(); field && !fromField) field->setText(input);
      pendingImport_ = input;
      const int slot = Oracle::oracle ? Oracle::oracle->CurrentSlot() + 1 : 1;
      std::string ask = check.replacesLongerGame && !check.question.empty()
                            ? check.question
                            : fmt::format("Replace File {} with the clipboard's save?", slot);
      SetImportStatus(ask + " Press Import again to confirm.");
      return;
    }
    // Spent before the work starts, so an import that fails from here on needs a new confirmation
    // if it needed one before.
    pendingImport_.clear();
    if (!ArchiveCurrentSlot("before_import")) {
      SetImportStatus("Import failed: the current file could not be archived, so it was left as it is.");
      return;
    }
    std::optional<std::string> error;
    // The last argument passes on the player's consent: replacesLongerGame can be true here only
    // after a confirmed second press.
    if (!SaveImportExport::TryImportToCurrentSlot(input, error, check.replacesLongerGame)) {
      SetImportStatus("Import failed: " + error.value_or(""));
      return;
    }
    RefreshAllSlots();
    if (auto* p = importPanel.get()) p->SetActive(false);
    SetImportStatus("Imported successfully");
  } catch (const std::exception& e) {
    SetImportStatus(std::string("Import exception: ") + e.what());
  }
}

// ---------------------------------------------------------------- display name

char32_t SettingsPanelUI::FilterWhitespace(const std::string&, int, char32_t c) {
  // Goes beyond ASCII to the Unicode spaces, such as the no-break space 0x00A0. A 0 is returned in
  // place of a refused character.
  const bool space = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x00A0 ||
                     c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
                     c == 0x205F || c == 0x3000;
  return space ? 0 : c;
}

bool SettingsPanelUI::HasWhitespace(const std::string& text) {
  // Takes bytes as unsigned char, because isspace may not be given negative values. It looks at
  // single bytes, so spaces encoded in several bytes are left to FilterWhitespace.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

void SettingsPanelUI::LoadUsername() {
  if (usernameLoadStarted_ || !currentUsernameText) return;
  // Set before the callback is tested, so the name is asked for once at most. getDisplayName
  // therefore has to be in place before the first call that finds a label.
  usernameLoadStarted_ = true;
  if (!getDisplayName) return;
  std::weak_ptr<int> alive = life();
  try {
    getDisplayName([this, alive](bool ok, const std::string& name) {
      // Tested before any member is touched, since the answer may come after the panel's life has
      // ended.
      if (alive.expired()) return;
      if (!ok) {
        ShowUsernameStatus("Unable to load username.", 5, false);
        return;
      }
      SetText(currentUsernameText, Blank(name) ? std::string() : name);
    });
  } catch (const std::exception&) {
    ShowUsernameStatus("Unable to load username.", 5, false);
  }
}

void SettingsPanelUI::OnApplyUsernameClicked() {
  engine::ui::InputField* field = newUsernameInput.get();
  // One request at a time: further clicks are ignored until the answer clears applyPending_.
  if (!field || applyPending_) return;
  ClearStickyErrorIfAny();
  const std::string name = Trim(field->text());
  // Counts characters, not bytes, because a UTF-8 character can take several. Trimming came first,
  // so " Ann " passes as "Ann", while "Ann B" is refused for its inner space.
  if (name.empty() || engine::ui::InputField::CharacterCount(name) > UsernameMaxLength || HasWhitespace(name)) {
    ShowUsernameStatus("Name must be 1\u201350 chars, no spaces.", 0, true);
    return;
  }
  if (!setUniqueName) {
    ShowUsernameStatus("Online names are not available.", 0, true);
    return;
  }
  if (auto* b = applyUsernameButton.get()) b->setInteractable(false);
  // Set before setUniqueName is called, because the answer may come inside that call. Set
  // afterwards, it would overwrite the reset in done and block later attempts.
  applyPending_ = true;
  ShowUsernameStatus("Updating name...", 5, false);
  std::weak_ptr<int> alive = life();
  // On success text is the name to show; on failure it is the reason, with a general message
  // standing in for a blank one.
  auto done = [this, alive](bool ok, const std::string& text) {
    if (alive.expired()) return;
    applyPending_ = false;
    if (auto* b = applyUsernameButton.get()) b->setInteractable(true);
    if (!ok) {
      ShowUsernameStatus(Blank(text) ? std::string("Could not set name.") : text, 0, true);
      return;
    }
    SetText(currentUsernameText, text);
    ShowUsernameStatus("Name updated.", 2, false);
  };
  try {
    setUniqueName(name, done);
  } catch (const std::exception&) {
    // After a throw done may never be called, so the lock and the button are released here as
    // well.
    applyPending_ = false;
    if (auto* b = applyUsernameButton.get()) b->setInteractable(true);
    ShowUsernameStatus("Could not set name. Please try again.", 0, true);
  }
}

void SettingsPanelUI::ShowUsernameStatus(const std::string& message, float seconds, bool stickyError) {
  if (!usernameStatusText) return;
  // Stops the previous message's timer. Otherwise the 5 seconds of "Updating name..." could run
  // out later and blank an error that replaced it.
  StopRoutine(usernameStatusRoutine);
  usernameStatusIsStickyError = stickyError;
  SetText(usernameStatusText, message);
  // A sticky error gets no timer, and its seconds are ignored; it stays until another message
  // replaces it or the next apply clears it.
  if (!stickyError) usernameStatusRoutine = StartRoutine(ClearUsernameStatusAfter(seconds));
}

engine::Routine SettingsPanelUI::ClearUsernameStatusAfter(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  SetText(usernameStatusText, "");
}

void SettingsPanelUI::ClearStickyErrorIfAny() {
  // Timed messages are left to their own routine.
  if (!usernameStatusIsStickyError) return;
  SetText(usernameStatusText, "");
  usernameStatusIsStickyError = false;
}

}  // namespace Dunmarrow::UI
