#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

class SaveSlotReferences;

// The options window: the device preferences (display mode, frame rate and vertical sync,
// muting when unfocused, floating texts and their durations, auto-pin and the forge's two
// auto-craft options), the three save-slot rows with save, load and delete behind a safety
// switch, export and import of the save text, the data folder, and the display name.
// Every control may be missing; each step skips what is.
class SettingsPanelUI : public engine::Component {
 public:
  static constexpr int Fps60 = 60;
  static constexpr int Fps120 = 120;

  // Preferences.
  engine::Ref<engine::ui::Button> fullscreenWindowButton, windowButton;
  engine::Ref<engine::ui::Button> fpsButton;
  engine::Ref<engine::ui::Text> fpsButtonText;
  engine::Ref<engine::ui::Button> vSyncButton, muteWhenUnfocusedButton;
  engine::Ref<engine::ui::Button> playerDamageButton, enemyDamageButton, dropTextButton;
  engine::Ref<engine::ui::Button> autoPinButton, stopVastiumButton, lockStatsButton;
  engine::Ref<engine::ui::Slider> dropTextDurationSlider, playerDamageDurationSlider, enemyDamageDurationSlider;
  engine::Ref<engine::ui::Text> dropTextDurationText, playerDamageDurationText, enemyDamageDurationText;
  const engine::Sprite* onSprite = nullptr;
  const engine::Sprite* offSprite = nullptr;
  engine::Ref<engine::ui::Image> playerDamageImage, enemyDamageImage, dropTextImage, vSyncImage,
      muteWhenUnfocusedImage, autoPinImage, stopVastiumImage, lockStatsImage;

  // Save slots, export, import.
  engine::Ref<SaveSlotReferences> saveSlot1, saveSlot2, saveSlot3;
  std::array<engine::Ref<SaveSlotReferences>, 3> saveSlots;
  std::array<std::string, 3> createdVersionBySlot;
  float slotInfoUpdateInterval = 1;
  float nextSlotInfoUpdate = 0;
  engine::Ref<engine::ui::Button> openSaveFolderButton;
  engine::Ref<engine::ui::Button> openExportWindowButton, openImportWindowButton;
  engine::Ref<engine::GameObject> exportPanel, importPanel;
  engine::Ref<engine::ui::InputField> exportInput, importInput;
  engine::Ref<engine::ui::Button> copyExportButton, pasteImportClipboardButton, importConfirmButton;
  engine::Ref<engine::ui::Text> exportStatusText, importStatusText;

  // Display name; the online services connect the two operations below.
  engine::Ref<engine::ui::Text> currentUsernameText;
  engine::Ref<engine::ui::InputField> newUsernameInput;
  engine::Ref<engine::ui::Button> applyUsernameButton;
  engine::Ref<engine::ui::Text> usernameStatusText;
  engine::RoutineHandle usernameStatusRoutine;
  bool usernameStatusIsStickyError = false;
  static constexpr int UsernameMaxLength = 50;
  // Answers the player's display name (empty for none), or throws.
  using NameCallback = std::function<void(bool ok, const std::string& nameOrError)>;
  std::function<void(NameCallback)> getDisplayName;
  // Stores a new unique name; answers success and the stored name, or failure and an error.
  std::function<void(const std::string& name, NameCallback)> setUniqueName;

  // ---- Preferences ----
  void SetFullscreenWindow();
  void SetWindowed();
  void ToggleFps();
  void ToggleVSync();
  void ToggleMuteWhenUnfocused();
  void TogglePlayerDamage();
  void ToggleEnemyDamage();
  void ToggleDropText();
  void ToggleAutoPin();
  void ToggleStopOnVastium();
  void ToggleLockStats();
  void OnDropDurationChanged(float value);
  void OnPlayerDurationChanged(float value);
  void OnEnemyDurationChanged(float value);
  void ApplyFps();
  void ApplySettings();
  void UpdateDurationTexts();
  void UpdateFpsButtonText();
  void UpdateButtonVisual(engine::ui::Image* image, bool on);

  // ---- Slots ----
  void OnSave(int index);
  void OnLoadOrDelete(int index);
  void ToggleSafety(int index);
  void SaveSlot(int index);
  void DeleteSlot(int index);
  void RefreshSlot(int index);
  void RefreshAllSlots();
  void UpdateSlotInfo();
  void UpdateSlotDynamic(int index);
  void UpdateSlotInteractivity(int index);
  // "{0}Slot{1}_{2}": the beta prefix (when the root is a beta build), the slot, the field.
  static std::string SlotKey(int index, const std::string& field);
  // The row's short time: whole seconds, monospaced digits, short units.
  static std::string ShortTime(double seconds);

  // ---- Export, import, folder ----
  void OpenSaveLocation();
  void OnOpenExportWindow();
  void CopyExportToClipboard();
  void OnOpenImportWindow();
  void PasteClipboardToImportInput();
  void OnImportClick();
  void SetExportStatus(const std::string& text);
  void SetImportStatus(const std::string& text);
  // Copies the current slot's files into its "Archive" folder; false when that failed.
  bool ArchiveCurrentSlot(const std::string& reason);

  // ---- Display name ----
  void LoadUsername();
  void OnApplyUsernameClicked();
  static char32_t FilterWhitespace(const std::string& text, int charIndex, char32_t addedChar);
  static bool HasWhitespace(const std::string& text);
  void ShowUsernameStatus(const std::string& message, float seconds, bool stickyError);
  engine::Routine ClearUsernameStatusAfter(float seconds);
  void ClearStickyErrorIfAny();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Wiring {
    engine::Ref<engine::ui::Button> button;
    engine::EventToken token = 0;
  };
  struct SliderWiring {
    engine::Ref<engine::ui::Slider> slider;
    engine::EventToken token = 0;
  };
  void Wire(engine::ui::Button* button, std::function<void()> handler);
  void WireSlider(engine::ui::Slider* slider, void (SettingsPanelUI::*handler)(float));
  static engine::ui::Image* ImageOf(engine::ui::Button* button);
  static bool RunMapExists();
  engine::Routine ApplySettingsNextFrame();

  std::vector<Wiring> wiring_;
  std::vector<SliderWiring> sliders_;
  engine::EventToken loadFpsToken_ = 0, loadSlotsToken_ = 0;
  // The import text that waits for a second press (from the clipboard, or a shorter game).
  std::string pendingImport_;
  bool usernameLoadStarted_ = false;
  bool applyPending_ = false;
};

}  // namespace Dunmarrow::UI
