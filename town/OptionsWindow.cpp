/*
 * Builds the options window in code: two tabbed pages, the quit question and, given a window
 * manager, three side panels. Create adds a SettingsPanelUI to the root first, and the page
 * builders make the controls and store them in its fields. Pages fill the whole window, so
 * positions on them are measured from the window's top left corner. An ActivationBatch spans the
 * whole build, and the finished window and side panels are handed to the manager at the end.
 */
#include "town/OptionsWindow.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "town/ButtonClickSfx.h"
#include "town/ButtonToggleGroup.h"
#include "town/QuitGameButton.h"
#include "town/SaveSlotReferences.h"
#include "town/SettingsPanelUI.h"
#include "town/TownWindowManager.h"
#include "town/WindowToggle.h"
#include "world/audio/AudioSettingsUI.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

constexpr float kWidth = 1280;
constexpr float kHeight = 820;
// The art is drawn at four times its size: 18 x 4 = 72 and 9 x 4 = 36.
constexpr float kSwitchW = 72, kSwitchH = 36;  // 18 x 9 art pixels

// The object is named after its text, or "Text" when that is empty. Wrapping is switched off, so a
// label that should break its lines has to turn it on again, as the name status does.
Text* Label(GameObject* parent, const std::string& text, float x, float y, Vec2 size, float fontSize = WindowSkin::kBodySize,
            engine::Color color = WindowSkin::kText, TextAnchor anchor = TextAnchor::MiddleLeft) {
  Text* t = WindowSkin::Label(parent, text, fontSize, color, anchor, text.empty() ? "Text" : text);
  WindowSkin::PlaceTopLeft(t->gameObject(), x, y, size);
  t->setWrap(false);
  return t;
}

Text* Header(GameObject* parent, const std::string& text, float x, float y) {
  Text* t = Label(parent, text, x, y, {500, 36}, WindowSkin::kBodySize, WindowSkin::kGold);
  t->setBold(true);
  return t;
}

Button* ClickButton(GameObject* parent, const std::string& caption, float x, float y, Vec2 size) {
  Button* b = WindowSkin::Button(parent, caption, size, caption + " Button");
  WindowSkin::PlaceTopLeft(b->gameObject(), x, y, size);
  b->gameObject()->AddComponent<ButtonClickSfx>();
  return b;
}

// An on/off switch: the button is the switch art itself.
Button* Switch(GameObject* parent, const std::string& name, float x, float y) {
  Image* art = engine::ui::UiFactory::CreateImage(parent, {kSwitchW, kSwitchH}, engine::Color::White(), name);
  art->setSprite("town_buttons:toggle_off");
  WindowSkin::PlaceTopLeft(art->gameObject(), x, y, {kSwitchW, kSwitchH});
  auto* b = art->gameObject()->AddComponent<Button>();
  // The image doubles as the button's target graphic, so the tint falls on the switch art. Only
  // the colour of the disabled state is changed from the defaults.
  b->setTargetGraphic(art);
  engine::ui::ColorBlock tint;
  tint.disabledColor = engine::Color::FromRgba8(120, 110, 110, 150);
  b->setColors(tint);
  art->gameObject()->AddComponent<ButtonClickSfx>();
  return b;
}

engine::ui::InputField* Field(GameObject* parent, const std::string& placeholder, float x, float y, Vec2 size,
                              const std::string& name) {
  engine::ui::InputField* field = engine::ui::UiFactory::CreateInputField(parent, placeholder, size, name);
  WindowSkin::PlaceTopLeft(field->gameObject(), x, y, size);
  WindowSkin::Apply(field->gameObject()->GetComponent<Image>(), "panel_inner");
  field->gameObject()->AddComponent<engine::ui::RectMask2D>();  // a long save text stays in its box
  // The placeholder is told apart by its object name alone; under another name it would take the
  // colour of typed text.
  for (Text* t : field->gameObject()->GetComponentsInChildren<Text>(true)) {
    t->setFontSize(WindowSkin::kSmallSize);
    t->setColor(t->gameObject()->name() == "Placeholder" ? WindowSkin::kMuted : WindowSkin::kNumber);
    t->rectTransform()->StretchToParent(16, 16, 6, 6);
  }
  return field;
}

GameObject* Page(GameObject* window, const std::string& name) {
  RectTransform* page = RectTransform::Create(name, window);
  page->StretchToParent();
  return page->gameObject();
}

// Display and sound fill the left column from x 48, floating text the right one from x 680.
void BuildSettingsPage(GameObject* page, SettingsPanelUI* ui) {
  const float left = 48, right = 680;
  Header(page, "Display", left, 124);
  Button* full = ClickButton(page, "Full Screen", left, 166, {272, 60});
  Button* windowed = ClickButton(page, "Windowed", left + 288, 166, {272, 60});
  ui->fullscreenWindowButton = full;
  ui->windowButton = windowed;
  {
    engine::ActivationBatch batch;
    auto* group = page->AddComponent<ButtonToggleGroup>();
    // Filled inside the batch, so that the group has its buttons when it wakes.
    group->buttons = {full, windowed};
  }
  Button* fps = ClickButton(page, "FPS: 60", left, 242, {272, 60});
  ui->fpsButton = fps;
  // The caption is found by name, so the skin's buttons must hold a child called "Text".
  ui->fpsButtonText = fps->gameObject()->FindChild("Text")->GetComponent<Text>();
  Label(page, "V-Sync", left + 300, 254, {160, 36});
  ui->vSyncButton = Switch(page, "V-Sync Switch", left + 488, 254);
  Label(page, "Mute when in the background", left, 326, {440, 36});
  ui->muteWhenUnfocusedButton = Switch(page, "Mute Switch", left + 488, 326);

  Header(page, "Sound", left, 400);
  auto* audio = page->AddComponent<AudioSettingsUI>();
  const char* names[3] = {"Master", "Music", "Effects"};
  engine::ui::Slider* volume[3];
  // The rows stand 60 apart, at y 448, 508 and 568. The order of the names has to match the three
  // assignments after the loop.
  for (int i = 0; i < 3; ++i) {
    Label(page, names[i], left, 448 + i * 60.0f, {150, 40});
    volume[i] = WindowSkin::SliderControl(page, std::string(names[i]) + " Slider", left + 160, 448 + i * 60.0f, 400);
  }
  audio->masterSlider = volume[0];
  audio->musicSlider = volume[1];
  audio->sfxSlider = volume[2];

  Header(page, "Floating Text", right, 124);
  // Holds the addresses of the panel's fields, so one loop can create the controls of a row and
  // store them in the right members.
  struct Row {
    const char* label;
    const char* name;
    engine::Ref<Button>* button;
    engine::Ref<engine::ui::Slider>* slider;
    engine::Ref<Text>* caption;
  };
  const Row rows[3] = {
      {"Damage taken by Caleb", "Player Damage", &ui->playerDamageButton, &ui->playerDamageDurationSlider,
       &ui->playerDamageDurationText},
      {"Damage dealt to enemies", "Enemy Damage", &ui->enemyDamageButton, &ui->enemyDamageDurationSlider,
       &ui->enemyDamageDurationText},
      {"Resource drops", "Drop Text", &ui->dropTextButton, &ui->dropTextDurationSlider, &ui->dropTextDurationText},
  };
  for (int i = 0; i < 3; ++i) {
    // The rows start at 166, 290 and 414, with caption and slider 50 below the switch.
    const float y = 166 + i * 124.0f;
    *rows[i].button = Switch(page, std::string(rows[i].name) + " Switch", right, y);
    Label(page, rows[i].label, right + 92, y, {460, 36});
    *rows[i].caption = Label(page, "", right, y + 50, {300, 40}, WindowSkin::kSmallSize, WindowSkin::kMuted);
    *rows[i].slider = WindowSkin::SliderControl(page, std::string(rows[i].name) + " Duration", right + 300, y + 50, 250);
  }
}

// i counts from 0 while the object name counts from 1. The frames start at y 120, 254 and 388, so
// the last one ends at 516, above the page's buttons at 528.
SaveSlotReferences* SlotRow(GameObject* page, int i) {
  const float y = 120 + i * 134.0f;
  Image* frame = WindowSkin::Frame(page, "panel_inner", {kWidth - 96, 128}, "Slot " + std::to_string(i + 1));
  WindowSkin::PlaceTopLeft(frame->gameObject(), 48, y, {kWidth - 96, 128});
  frame->raycastTarget = false;
  GameObject* row = frame->gameObject();
  auto* refs = row->AddComponent<SaveSlotReferences>();
  refs->fileNameText = Label(row, "", 24, 10, {640, 34}, WindowSkin::kBodySize, WindowSkin::kGold);
  refs->fileNameText->setBold(true);
  refs->playtimeText = Label(row, "", 24, 44, {640, 26}, WindowSkin::kSmallSize);
  Text* last = Label(row, "", 24, 72, {780, 48}, WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::UpperLeft);
  refs->lastPlayedText = last;
  // Centred over the switch below it: 700 + 180 / 2 and 754 + 72 / 2 both give 790.
  Label(row, "Unlock delete", 700, 18, {180, 28}, 18, WindowSkin::kMuted, TextAnchor::MiddleCenter);
  refs->toggleSafetyButton = Switch(row, "Safety Switch", 754, 52);
  refs->saveButton = ClickButton(row, "Save", 900, 34, {130, 60});
  Button* load = ClickButton(row, "Load", 1044, 34, {130, 60});
  refs->loadDeleteButton = load;
  refs->loadDeleteText = load->gameObject()->FindChild("Text")->GetComponent<Text>();
  return refs;
}

// The canvas is needed for the quit question, which is a window of its own and not a child of the
// page, so switching tabs does not hide it.
void BuildSavesPage(GameObject* page, SettingsPanelUI* ui, GameObject* canvas) {
  ui->saveSlot1 = SlotRow(page, 0);
  ui->saveSlot2 = SlotRow(page, 1);
  ui->saveSlot3 = SlotRow(page, 2);

  const float y = 528;
  ui->openExportWindowButton = ClickButton(page, "Export", 48, y, {240, 60});
  ui->openImportWindowButton = ClickButton(page, "Import", 304, y, {240, 60});
  ui->openSaveFolderButton = ClickButton(page, "Open Save Folder", 560, y, {340, 60});
  // Keeps the same margin of 48 on the right as on the left: 1280 - 48 - 240 puts it at x 992.
  Button* quit = ClickButton(page, "Quit Game", kWidth - 48 - 240, y, {240, 60});

  // The export and import panels share one place under the buttons.
  auto panel = [&](const std::string& name) {
    RectTransform* p = RectTransform::Create(name, page);
    WindowSkin::PlaceTopLeft(p->gameObject(), 48, 602, {kWidth - 96, 112});
    // Both panels start hidden, since they would cover each other if shown together.
    p->gameObject()->SetActive(false);
    return p->gameObject();
  };
  GameObject* exportPanel = panel("Export Panel");
  // The panel is 1184 wide. The field takes 1008 of it and Copy starts at 1024, which leaves a gap
  // of 16.
  ui->exportInput = Field(exportPanel, "", 0, 0, {kWidth - 96 - 176, 56}, "Export Text");
  ui->copyExportButton = ClickButton(exportPanel, "Copy", kWidth - 96 - 160, 0, {160, 56});
  ui->exportStatusText = Label(exportPanel, "", 8, 64, {kWidth - 112, 36}, WindowSkin::kSmallSize, WindowSkin::kMuted);
  ui->exportPanel = exportPanel;
  GameObject* importPanel = panel("Import Panel");
  // Two buttons need room here: the field ends at 832, Paste runs from 848 to 1008 and Import from
  // 1024 to the panel's edge at 1184.
  ui->importInput = Field(importPanel, "Paste a save text starting with DM1:", 0, 0, {kWidth - 96 - 352, 56}, "Import Text");
  ui->pasteImportClipboardButton = ClickButton(importPanel, "Paste", kWidth - 96 - 336, 0, {160, 56});
  ui->importConfirmButton = ClickButton(importPanel, "Import", kWidth - 96 - 160, 0, {160, 56});
  ui->importStatusText = Label(importPanel, "", 8, 64, {kWidth - 112, 36}, WindowSkin::kSmallSize, WindowSkin::kMuted);
  ui->importPanel = importPanel;

  // The online name.
  const float ny = 722;
  Label(page, "Display name", 48, ny + 10, {180, 40}, WindowSkin::kSmallSize, WindowSkin::kMuted);
  ui->currentUsernameText = Label(page, "", 230, ny + 10, {260, 40}, WindowSkin::kBodySize, WindowSkin::kGold);
  ui->newUsernameInput = Field(page, "New name", 500, ny + 2, {340, 56}, "Name Field");
  ui->applyUsernameButton = ClickButton(page, "Apply", 856, ny + 2, {150, 56});
  ui->usernameStatusText = Label(page, "", 1020, ny + 2, {212, 56}, 18, WindowSkin::kMuted);
  // The label is only 212 wide, so a longer message needs the wrapping that Label turned off.
  ui->usernameStatusText->setWrap(true);

  // Quitting asks once more; the game is saved either way.
  Image* confirm = WindowSkin::Window(canvas, {640, 280}, "Quit", "Quit Window");
  Label(confirm->gameObject(), "Your game is saved. Close Dunmarrow?", 40, 80, {560, 40}, WindowSkin::kBodySize,
        WindowSkin::kText, TextAnchor::MiddleCenter);
  // Exit spans 80 to 300 and Stay 340 to 560, which leaves 80 free on either side of the 640 wide
  // window.
  Button* exit = ClickButton(confirm->gameObject(), "Exit", 80, 170, {220, 64});
  Button* stay = ClickButton(confirm->gameObject(), "Stay", 340, 170, {220, 64});
  confirm->gameObject()->SetActive(false);
  {
    // Holds back waking until the quit button and the toggle on Stay know the window they work on.
    engine::ActivationBatch batch;
    auto* q = quit->gameObject()->AddComponent<QuitGameButton>();
    q->confirmWindow = confirm->gameObject();
    q->exitButton = exit;
    auto* back = stay->gameObject()->AddComponent<WindowToggle>();
    back->window = confirm->gameObject();
  }
}

// A small panel with one labelled switch, shown by the switcher beside another window.
GameObject* SidePanel(GameObject* canvas, const std::string& title, const std::string& label, float y,
                      engine::Ref<Button>& button) {
  Image* panel = WindowSkin::Window(canvas, {360, 120}, title, title + " Option");
  RectTransform* r = panel->rectTransform();
  // Anchor and pivot are both the top right corner, so -32 and -y move the panel in from the right
  // edge and down from the top.
  r->setAnchors({1, 1}, {1, 1});
  r->setPivot({1, 1});
  r->setAnchoredPosition({-32, -y});
  button = Switch(panel->gameObject(), title + " Switch", 28, 52);
  Label(panel->gameObject(), label, 116, 52, {220, 36}, WindowSkin::kSmallSize);
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

}  // namespace

// windows may be null: the close button then gets no handler, and the side panels are not built,
// which leaves their buttons in the returned component unset.
SettingsPanelUI* OptionsWindow::Create(GameObject* canvas, TownWindowManager* windows) {
  engine::ActivationBatch batch;  // every reference is set before the window wakes
  Image* window = WindowSkin::Window(canvas, {kWidth, kHeight}, "Options", "Options");
  GameObject* root = window->gameObject();
  auto* ui = root->AddComponent<SettingsPanelUI>();
  ui->onSprite = engine::Sprites::Get("town_buttons:toggle_on");
  ui->offSprite = engine::Sprites::Get("town_buttons:toggle_off");

  Button* close = WindowSkin::CloseButton(root);
  RectTransform* cr = RectTransform::Of(close);
  cr->setAnchors({1, 1}, {1, 1});
  cr->setPivot({1, 1});
  cr->setAnchoredPosition({-20, -20});
  if (windows) close->onClick.Subscribe([windows] { windows->CloseAllWindows(); }, windows);

  Button* settingsTab = ClickButton(root, "Settings", 48, 40, {240, 60});
  Button* savesTab = ClickButton(root, "Save Files", 304, 40, {240, 60});
  GameObject* settings = Page(root, "Settings Page");
  GameObject* saves = Page(root, "Save Files Page");
  BuildSettingsPage(settings, ui);
  BuildSavesPage(saves, ui, canvas);
  // The chosen tab's button is the disabled one; its page is shown.
  auto* tabs = root->AddComponent<ButtonToggleGroup>();
  tabs->buttons = {settingsTab, savesTab};
  // Page and button are paired by position, so both lists must keep the same order.
  tabs->disabledTexts = {settings, saves};
  // Sets the opening state by hand: the settings page shows and its tab is the disabled one.
  saves->SetActive(false);
  settingsTab->setInteractable(false);

  if (windows) {
    // The Quests and Auto-craft panels share y 40. Stat Set starts at 184, which is 24 below the
    // end of a 120 high panel at 40, so it fits under either.
    windows->autoPin = SidePanel(canvas, "Quests", "Pin new quests", 40, ui->autoPinButton);
    windows->stopOnVastium = SidePanel(canvas, "Auto-craft", "Stop on Vastium", 40, ui->stopVastiumButton);
    windows->lockStats = SidePanel(canvas, "Stat Set", "Lock the stat set", 184, ui->lockStatsButton);
    windows->SetWindow(windows->options, root);
  }
  return ui;
}

}  // namespace Dunmarrow::UI
