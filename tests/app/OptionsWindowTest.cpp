// The options window in the booted game: preferences reach the engine and the store, the
// slot rows say what the files hold, export and import go through the clipboard, and a bad
// text or a run never costs the player a save.
#include <filesystem>

#include "GameFixture.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/EventSystem.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/SaveImportExport.h"
#include "town/SaveSlotReferences.h"
#include "engine/audio/AudioSource.h"
#include "world/audio/SfxPlayer.h"
#include "town/SettingsPanelUI.h"
#include "town/TownWindowManager.h"

using namespace app_test;
using Dunmarrow::UI::SettingsPanelUI;
using Dunmarrow::UI::TownWindowManager;
using Harrowick::SaveData::StaticReferences;
using engine::ui::UiQuery;

namespace {

namespace fs = std::filesystem;

// Open boots the game and sets ui_, so it comes first in each test: Row dereferences ui_ without a
// check. The panel belongs to the window, and the fixture holds only a plain pointer to it.
class OptionsWindow : public GameFixture {
 protected:
  void Open(bool savesPage = false) {
    Boot();
    Frames(2);
    auto* m = TownWindowManager::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->options.window);
    m->options.button->Press();
    ui_ = m->options.window->GetComponent<SettingsPanelUI>();
    ASSERT_NE(ui_, nullptr);
    Frames(2);
    if (savesPage) {
      ASSERT_TRUE(UiQuery::ClickButton("Save Files"));
    }
  }
  std::string Text(const engine::Ref<engine::ui::Text>& t) const { return t ? t->text() : "<none>"; }
  // Rows count from 0 while captions and folders count from 1: Row(0) is "File 1", kept in
  // Saves/Save1.
  Dunmarrow::UI::SaveSlotReferences& Row(int i) { return *ui_->saveSlots[static_cast<size_t>(i)]; }
  Harrowick::Oracle& Root() { return *Harrowick::Oracle::oracle; }
  SettingsPanelUI* ui_ = nullptr;
};

TEST_F(OptionsWindow, FrameRateAndVSyncReachTheEngineAtOnceAndAreStored) {
  Open();
  EXPECT_EQ(Text(ui_->fpsButtonText), "FPS: 60");
  EXPECT_TRUE(ui_->fpsButton->interactable());
  EXPECT_EQ(engine::FramePacing::targetFrameRate(), 60);

  // The button is found by its caption, so this click also depends on the label still showing the
  // old rate.
  ASSERT_TRUE(UiQuery::ClickButton("FPS: 60"));
  EXPECT_EQ(Text(ui_->fpsButtonText), "FPS: 120");
  EXPECT_EQ(StaticReferences::TargetFps(), 120);
  EXPECT_EQ(engine::FramePacing::targetFrameRate(), 120);

  // VSync replaces the frame target in the engine but not the stored one, which is why 120 can
  // return after the second press. The rate button is locked meanwhile.
  ui_->vSyncButton->Press();
  EXPECT_TRUE(StaticReferences::VSyncEnabled());
  EXPECT_EQ(engine::FramePacing::vSyncCount(), 1);
  EXPECT_EQ(engine::FramePacing::targetFrameRate(), engine::FramePacing::FollowVSync);
  EXPECT_FALSE(ui_->fpsButton->interactable());
  ui_->vSyncButton->Press();
  EXPECT_EQ(engine::FramePacing::vSyncCount(), 0);
  EXPECT_EQ(engine::FramePacing::targetFrameRate(), 120);  // the stored target comes back
  EXPECT_TRUE(ui_->fpsButton->interactable());

  // A stored 90 toggles to 60.
  StaticReferences::SetTargetFps(90);
  // The toggle is not a plain doubling: 60 went to 120 above, while 90, which is neither of the
  // two, falls back to 60.
  ui_->ToggleFps();
  EXPECT_EQ(StaticReferences::TargetFps(), 60);
}

TEST_F(OptionsWindow, SwitchesAndSlidersStoreTheirPreferences) {
  Open();
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The tests use this form for prefixes throughout.
  EXPECT_EQ(Text(ui_->dropTextDurationText).rfind("Drops | ", 0), 0u);
  EXPECT_NE(Text(ui_->dropTextDurationText).find('1'), std::string::npos);
  EXPECT_EQ(Text(ui_->playerDamageDurationText).rfind("Enemies damage | ", 0), 0u);
  EXPECT_EQ(Text(ui_->enemyDamageDurationText).rfind("Caleb's damage | ", 0), 0u);
  EXPECT_FLOAT_EQ(ui_->playerDamageDurationSlider->value(), 0.25f);

  // A slider holds a fraction and the preference a duration. Full travel gives 10 for drops and 2
  // for damage dealt to enemies, and half travel gives 1 for the damage Caleb takes.
  ui_->dropTextDurationSlider->setValue(1);
  ui_->playerDamageDurationSlider->setValue(1);
  ui_->enemyDamageDurationSlider->setValue(0.5f);
  EXPECT_FLOAT_EQ(StaticReferences::DropFloatingTextDuration(), 10);
  EXPECT_FLOAT_EQ(StaticReferences::PlayerDamageTextDuration(), 2);
  EXPECT_FLOAT_EQ(StaticReferences::EnemyDamageTextDuration(), 1);

  // Each button is paired with the getter of its preference, so the loop checks the stored value
  // and not the caption. A new switch needs just one more row here, provided it starts out on.
  const struct {
    engine::ui::Button* button;
    bool (*read)();
  } switches[] = {{ui_->playerDamageButton.get(), &StaticReferences::PlayerFloatingDamage},
                  {ui_->enemyDamageButton.get(), &StaticReferences::EnemyFloatingDamage},
                  {ui_->dropTextButton.get(), &StaticReferences::ItemDropFloatingText},
                  {ui_->muteWhenUnfocusedButton.get(), &StaticReferences::MuteWhenUnfocused},
                  {ui_->autoPinButton.get(), &StaticReferences::AutoPinActiveQuests}};
  for (const auto& s : switches) {
    ASSERT_NE(s.button, nullptr);
    EXPECT_TRUE(s.read());  // on for a fresh device
    s.button->Invoke();
    EXPECT_FALSE(s.read()) << s.button->gameObject()->name();
  }

  // The stat lock turns stop-on-Vastium off and holds it there; unlocking leaves it off.
  EXPECT_TRUE(StaticReferences::StopAutocraftOnVastium());
  ui_->lockStatsButton->Invoke();
  EXPECT_TRUE(StaticReferences::LockAutocraftStatSet());
  EXPECT_FALSE(StaticReferences::StopAutocraftOnVastium());
  EXPECT_FALSE(ui_->stopVastiumButton->interactable());
  // Invoking the locked button shows that the preference itself stays off, which the
  // interactable() check alone would not prove.
  ui_->stopVastiumButton->Invoke();
  EXPECT_FALSE(StaticReferences::StopAutocraftOnVastium());
  ui_->lockStatsButton->Invoke();
  EXPECT_TRUE(ui_->stopVastiumButton->interactable());
  EXPECT_FALSE(StaticReferences::StopAutocraftOnVastium());
}

TEST_F(OptionsWindow, SlotRowsTellWhatEachFileHolds) {
  Open(true);
  ui_->RefreshAllSlots();
  EXPECT_EQ(Text(Row(0).fileNameText), "File 1 | 0% - Active");
  EXPECT_EQ(Text(Row(1).fileNameText), "File 2 | 0%");
  EXPECT_EQ(Text(Row(1).playtimeText), "Playtime: None");
  // text() includes the size markup, so the whole string has to match, tags included. The current
  // row is worded differently, with "Last Save" in place of "Last Played".
  EXPECT_EQ(Text(Row(1).lastPlayedText), "Last Played: Never\n<size=80%>Created with version: Unknown</size>");
  EXPECT_EQ(Text(Row(0).lastPlayedText).rfind("Last Save: Never", 0), 0u);

  // Safety off: the current row saves, the others load.
  EXPECT_TRUE(Row(0).saveButton->interactable());
  EXPECT_FALSE(Row(0).loadDeleteButton->interactable());
  EXPECT_FALSE(Row(1).saveButton->interactable());
  EXPECT_TRUE(Row(1).loadDeleteButton->interactable());
  Row(1).toggleSafetyButton->Press();
  EXPECT_EQ(Text(Row(1).loadDeleteText), "Delete");
  EXPECT_TRUE(Row(1).saveButton->interactable());

  // Saving on another row copies the game there; the current file stays.
  Root().saveData.CompletionPercentage = 42.4f;
  // The press redraws the row without a call to RefreshAllSlots, and 42.4 is shown as the whole
  // number 42.
  Row(1).saveButton->Press();
  EXPECT_EQ(Root().CurrentSlot(), 0);
  EXPECT_EQ(Text(Row(1).fileNameText), "File 2 | 42%");
  EXPECT_NE(Text(Row(1).lastPlayedText).find("Last Played: "), std::string::npos);
  EXPECT_NE(Text(Row(1).lastPlayedText).find(" ago"), std::string::npos);
  // The compiler joins adjacent literals, so DM_VERSION has to be a string literal macro for this
  // line to build.
  EXPECT_NE(Text(Row(1).lastPlayedText).find("Created with version: " DM_VERSION), std::string::npos);

  // Deleting it leaves an empty row.
  Row(1).loadDeleteButton->Press();
  // The safety toggle was still flipped from before the save, so the press above deleted the file
  // instead of loading it.
  EXPECT_EQ(Text(Row(1).fileNameText), "File 2 | 0%");
  EXPECT_EQ(Text(Row(1).lastPlayedText), "Last Played: Never\n<size=80%>Created with version: Unknown</size>");
}

// File 3 has never been saved, so this also covers switching to an empty slot: it becomes the
// active one at 0%, with one reset and one load.
TEST_F(OptionsWindow, LoadingAnotherFileRaisesItsLoadOnce) {
  Open(true);
  int loads = 0, resets = 0;
  // Both handlers capture local counters by reference and the events outlive the test. They must
  // be unsubscribed before it returns, so the checks in between are EXPECT, which does not leave
  // early as ASSERT would.
  auto l = Harrowick::EventHandler::OnLoadData.Subscribe([&] { ++loads; });
  auto r = Harrowick::EventHandler::OnResetData.Subscribe([&] { ++resets; });
  Row(2).loadDeleteButton->Press();
  EXPECT_EQ(Root().CurrentSlot(), 2);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(Text(Row(2).fileNameText), "File 3 | 0% - Active");
  Harrowick::EventHandler::OnLoadData.Unsubscribe(l);
  Harrowick::EventHandler::OnResetData.Unsubscribe(r);
}

TEST_F(OptionsWindow, ExportThenImportThroughTheClipboardRestoresTheSave) {
  Open(true);
  Root().SaveToFile();
  // Set after the save, so 1234 exists only in memory. Its return after the import proves that the
  // export carries the running game and not the older file.
  Root().saveData.PlayTime = 1234;
  ASSERT_TRUE(UiQuery::ClickButton("Export"));
  EXPECT_EQ(Text(ui_->exportStatusText), "Exported to clipboard");
  const std::string exported = engine::Platform::GetClipboard();
  ASSERT_EQ(exported.rfind("DM1:", 0), 0u);
  EXPECT_EQ(ui_->exportInput->text(), exported);

  Root().saveData.PlayTime = 5;
  ASSERT_TRUE(UiQuery::ClickButton("Import"));  // opens the import panel
  ASSERT_TRUE(ui_->importPanel->activeSelf());
  ASSERT_TRUE(ui_->importConfirmButton);
  ui_->importConfirmButton->Press();  // empty field: the clipboard's text waits for a confirmation
  // The exported game is longer than the current one, 1234 against 5, yet the first press still
  // only fills the field: text taken from the clipboard needs a second press regardless.
  EXPECT_DOUBLE_EQ(Root().saveData.PlayTime, 5);
  EXPECT_NE(Text(ui_->importStatusText).find("Press Import again"), std::string::npos);
  EXPECT_EQ(ui_->importInput->text(), exported);
  ui_->importConfirmButton->Press();
  EXPECT_EQ(Text(ui_->importStatusText), "Imported successfully");
  EXPECT_DOUBLE_EQ(Root().saveData.PlayTime, 1234);
  EXPECT_FALSE(ui_->importPanel->activeSelf());

  // A shorter game over a longer one asks first, also when typed into the field.
  Root().saveData.PlayTime = 9999;
  ui_->OnOpenImportWindow();
  ui_->importInput->setText(exported);
  ui_->importConfirmButton->Press();
  EXPECT_DOUBLE_EQ(Root().saveData.PlayTime, 9999);
  EXPECT_NE(Text(ui_->importStatusText).find("Press Import again"), std::string::npos);
  ui_->importConfirmButton->Press();
  EXPECT_DOUBLE_EQ(Root().saveData.PlayTime, 1234);

  // The file as it was before the import is kept in the slot's archive.
  const fs::path archive = engine::Paths::DataDir() / "Saves" / "Save1" / "Archive";
  // Saving at the top of the test gave the import a file to archive. The folder is tested first
  // because directory_iterator throws on a missing path.
  bool kept = false;
  if (fs::exists(archive))
    for (const auto& e : fs::directory_iterator(archive))
      kept = kept || e.path().filename().string().rfind("before_import_", 0) == 0;
  EXPECT_TRUE(kept);
}

TEST_F(OptionsWindow, ARefusedImportLeavesTheFileUntouched) {
  Open(true);
  // The snapshot must exist before its write time is read, as last_write_time throws otherwise.
  // The 77 set next is only in memory, so a refusal that reloaded the file would show up too.
  Root().SaveToFile();
  Root().saveData.PlayTime = 77;
  const fs::path slot = engine::Paths::DataDir() / "Saves" / "Save1";
  const auto before = fs::last_write_time(slot / "snapshot.bin");
  ui_->OnOpenImportWindow();
  // Each text fails at a different point: no DM1 prefix, a prefix followed by characters outside
  // base64, and well-formed base64 that holds no save.
  for (const char* bad : {"hello", "DM1:!!!not base64!!!", "DM1:AAAA"}) {
    ui_->importInput->setText(bad);
    ui_->importConfirmButton->Press();
    EXPECT_EQ(Text(ui_->importStatusText).rfind("Import failed: ", 0), 0u) << bad << ": " << Text(ui_->importStatusText);
    EXPECT_DOUBLE_EQ(Root().saveData.PlayTime, 77) << bad;
    EXPECT_TRUE(ui_->importPanel->activeSelf());
  }
  // The loop checks only the start of the message, so the first text is tried again to pin the
  // exact reason.
  ui_->importInput->setText("hello");
  ui_->importConfirmButton->Press();
  EXPECT_EQ(Text(ui_->importStatusText),
            std::string("Import failed: ") + Harrowick::SaveData::SaveImportExport::NotASaveError);
  EXPECT_EQ(fs::last_write_time(slot / "snapshot.bin"), before);

  // Nothing anywhere: nothing to import.
  engine::Platform::SetClipboard("");
  // Field and clipboard are both emptied because an empty field falls back to the clipboard, which
  // would otherwise offer its text for confirmation.
  ui_->importInput->setText("");
  ui_->importConfirmButton->Press();
  EXPECT_EQ(Text(ui_->importStatusText), "Nothing to import");
}

TEST_F(OptionsWindow, FilesAreNotLoadedOrDeletedDuringARun) {
  Open(true);
  Root().SaveToFile();
  TownWindowManager::Instance()->CloseAllWindows();
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  ui_->RefreshAllSlots();
  EXPECT_FALSE(Row(1).loadDeleteButton->interactable());
  // Flipping safety is what enables the other action on a row in town; during a run it must not
  // unlock the button.
  Row(0).toggleSafetyButton->Invoke();
  EXPECT_FALSE(Row(0).loadDeleteButton->interactable());
  const double played = Root().saveData.PlayTime;
  ui_->OnLoadOrDelete(0);  // even when called directly
  // Play time may grow during a run but never shrink, so a drop would reveal that the slot had
  // been reloaded or reset.
  EXPECT_GE(Root().saveData.PlayTime, played);
  EXPECT_TRUE(fs::exists(engine::Paths::DataDir() / "Saves" / "Save1"));
  EXPECT_EQ(Root().CurrentSlot(), 0);
}

TEST_F(OptionsWindow, NamesAreCheckedBeforeAnythingIsSent) {
  Open(true);
  int sent = 0;
  ui_->setUniqueName = [&](const std::string&, SettingsPanelUI::NameCallback done) {
    ++sent;
    done(true, "Wanderer");
  };
  // The filter returns 0 to drop a character and the character itself to keep it.
  EXPECT_EQ(SettingsPanelUI::FilterWhitespace("", 0, U' '), 0u);
  EXPECT_EQ(SettingsPanelUI::FilterWhitespace("", 0, U'a'), U'a');
  ui_->newUsernameInput->AppendText("Wan derer");
  EXPECT_EQ(ui_->newUsernameInput->text(), "Wanderer");  // the space was dropped
  ui_->newUsernameInput->setText("   ");
  ui_->applyUsernameButton->Press();
  // The range is written with an en dash, and a plain hyphen here would not match.
  EXPECT_EQ(Text(ui_->usernameStatusText), "Name must be 1\u201350 chars, no spaces.");
  EXPECT_EQ(sent, 0);
  ui_->newUsernameInput->setText("Wanderer");
  ui_->applyUsernameButton->Press();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(Text(ui_->currentUsernameText), "Wanderer");
  EXPECT_EQ(Text(ui_->usernameStatusText), "Name updated.");
  // The success message is temporary and has cleared itself by the time 2.2 seconds have passed.
  Seconds(2.2);
  EXPECT_EQ(Text(ui_->usernameStatusText), "");
}

}  // namespace

namespace {

// Counts all one-shot effects held by the source, not just clicks, and gives 0 when there is no
// source.
size_t Clicks() {
  auto* src = Dunmarrow::Audio::SfxPlayer::source();
  return src ? src->oneShots().size() : 0;
}

TEST_F(OptionsWindow, ButtonsClickAudiblyOnlyForALeftPressOrSubmitWhenUsable) {
  Open(true);
  Dunmarrow::Audio::SfxPlayer::Init();  // the executable opens the effect source before the first scene
  // Clears effects already started while the window was opened, so the counts below begin at zero.
  Dunmarrow::Audio::SfxPlayer::StopAllSfx();
  engine::ui::Button* save = Row(0).saveButton.get();
  // With safety off, only the current file's row can save, which makes this a ready-made disabled
  // button.
  engine::ui::Button* disabled = Row(1).saveButton.get();
  ASSERT_TRUE(save->interactable());
  ASSERT_FALSE(disabled->interactable());
  engine::ui::EventSystem::Click(save->gameObject(), engine::ui::PointerButton::Right);
  EXPECT_EQ(Clicks(), 0u);
  engine::ui::EventSystem::Click(disabled->gameObject());
  EXPECT_EQ(Clicks(), 0u);
  engine::ui::EventSystem::Click(save->gameObject());
  EXPECT_EQ(Clicks(), 1u);
  Frames(6);  // the effect guard lets the same clip play again after a moment

  // The keyboard's submit key presses the button and clicks.
  int pressed = 0;
  auto token = save->onClick.Subscribe([&] { ++pressed; });
  // Taken after the waiting frames, since the source may have let go of the earlier click by then;
  // the check is therefore relative to this count.
  const size_t before = Clicks();
  EXPECT_TRUE(engine::ui::EventSystem::Submit(save->gameObject()));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(Clicks(), before + 1);
  save->onClick.Unsubscribe(token);
}

}  // namespace
